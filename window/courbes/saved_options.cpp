// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/courbes/saved_options.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <filesystem>
#include <map>
#include <system_error>

#include "window/whole_file.h"

namespace levy::window {
namespace {

bool IsHexDigit(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsPlainKeyCharacter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

QByteArray Hex(char32_t c, int digits) {
    return QByteArray::number(static_cast<uint>(c), 16).rightJustified(digits, '0');
}

// As QSettings writes a key: '/' as '\', anything else unusual as %XX or %UXXXX.
QByteArray EscapedKey(const QString& key) {
    QByteArray escaped;
    for (const QChar c : key) {
        const char16_t unit = c.unicode();
        if (unit == '/') {
            escaped += '\\';
        } else if (IsPlainKeyCharacter(unit)) {
            escaped += static_cast<char>(unit);
        } else if (unit <= 0xFF) {
            escaped += '%' + Hex(unit, 2).toUpper();
        } else {
            escaped += "%U" + Hex(unit, 4).toUpper();
        }
    }
    return escaped;
}

// A quoted string as QSettings reads it back: escapes for quotes, backslashes and control
// characters (a hex escape runs on over hex digits, so one that follows is escaped too), the
// rest in UTF-8, and "@" doubled at the start, where it would announce a typed value.
QByteArray QuotedText(const QString& text) {
    QByteArray quoted = "\"";
    if (text.startsWith(QLatin1Char('@'))) {
        quoted += '@';
    }
    bool afterHexEscape = false;
    for (const char32_t c : text.toUcs4()) {
        const bool hexEscape = c < 0x20 || c == 0x7F || (afterHexEscape && IsHexDigit(c));
        afterHexEscape = false;
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (hexEscape) {
            quoted += "\\x" + Hex(c, 4);
            afterHexEscape = true;
        } else {
            quoted += QString::fromUcs4(&c, 1).toUtf8();
        }
    }
    return quoted + '"';
}

QByteArray ValueText(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool() ? "true" : "false";
    }
    if (value.typeId() == QMetaType::QStringList) {
        QByteArrayList items;
        for (const QString& item : value.toStringList()) {
            items << QuotedText(item);
        }
        return items.join(", ");
    }
    return QuotedText(value.toString());
}

// Keys in their groups, as QSettings lays out its files; those outside any group in General.
using Groups = std::map<QString, std::map<QString, QVariant>>;

void Add(Groups& groups, const QString& key, const QVariant& value) {
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QStringLiteral("General") : key.left(slash);
    groups[group][slash < 0 ? key : key.mid(slash + 1)] = value;
}

}  // namespace

QSettings ProgramSettings() {
    return QSettings(QStringLiteral("levyline"), QStringLiteral("levyline"));
}

QString SettingsPath() {
    return ProgramSettings().fileName();
}

QByteArray SettingsText(const SavedValues& values) {
    Groups groups;
    const QSettings file = ProgramSettings();
    for (const QString& key : file.allKeys()) {
        Add(groups, key, file.value(key));
    }
    for (const auto& [key, value] : values) {
        Add(groups, key, value);
    }
    QByteArray text;
    for (const auto& [group, keys] : groups) {
        text += (text.isEmpty() ? "[" : "\n[") + EscapedKey(group) + "]\n";
        for (const auto& [key, value] : keys) {
            text += EscapedKey(key) + '=' + ValueText(value) + '\n';
        }
    }
    return text;
}

int SaveSettingsText(const QByteArray& text) {
    const QString path = SettingsPath();
    std::error_code error;
    std::filesystem::create_directories(
        QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), error);
    if (error) {
        return error.value();
    }
    return WriteWholeFile(path, text);
}

}  // namespace levy::window
