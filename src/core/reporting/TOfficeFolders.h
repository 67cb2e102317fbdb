#pragma once

#include <QString>

// Where the office files live: the shipped templates in "Templates" and the saved delivery documents in
// "Documents", both beside the program. Tests point the program folder elsewhere.
class TOfficeFolders {
public:
    TOfficeFolders() = delete;

    // The program's folder with a trailing separator (the executable's, unless set).
    static QString ProgramFolder();
    // An empty folder restores the executable's.
    static void SetProgramFolder(const QString& folder);

    // The template file of a template name ("StockReport" -> ".../Templates/StockReport.ott").
    static QString TemplateFileName(const QString& templateName);
    // The folder of the delivery documents, with a trailing separator.
    static QString DocumentsFolder();

    static constexpr const char* TemplatesFolderName = "Templates";
    static constexpr const char* DocumentsFolderName = "Documents";
    static constexpr const char* TemplateSuffix = ".ott";
    static constexpr const char* DocumentSuffix = ".odt";
};
