/*
 * One translation row, keyed by language, message type and component text. ToString lists all four
 * fields for debugging.
 */
#pragma once

#include "core/business/TBaseBusinessItem.h"

// One row of the translation table ClientMessage.
class TClientMessageItem : public TBaseBusinessItem {
public:
    TClientMessageItem() = default;
    TClientMessageItem(QString language, QString messageType, QString componentText, QString translatedText)
        : Language(std::move(language)), MessageType(std::move(messageType)), ComponentText(std::move(componentText)),
          TranslatedText(std::move(translatedText)) {}

    // The class name is written out here instead of coming from ClassName(), so a subclass would
    // still print this name.
    QString ToString() const override {
        return QStringLiteral("TClientMessageItem('%1', '%2', '%3', '%4')")
            .arg(Language, MessageType, ComponentText, TranslatedText);
    }

    QString Language;
    QString MessageType;
    QString ComponentText;
    QString TranslatedText;
};
