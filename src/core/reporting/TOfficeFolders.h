#pragma once

#include <QString>

// Where the office files live: the shipped templates in "Templates" and the saved delivery documents in
// "Documents", both beside the program when it runs from its build folder; an installed program reads the
// templates from its shared folder and writes the documents into the user's (TProgramLocations). Tests point
// both at one program folder of their own.
class TOfficeFolders {
public:
    TOfficeFolders() = delete;

    // Both folders under one folder; an empty folder restores the program's own locations.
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
