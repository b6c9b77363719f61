// SPDX-License-Identifier: GPL-3.0-or-later
// How the windows tell the user that a calculation or a save failed; tests put their own in.
#pragma once

#include <QString>

class QWidget;

namespace levy::window {

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
    // A file that could not be saved, or a name that is refused; told as any other error
    // unless the reporter tells files apart.
    virtual void ShowFileError(QWidget* parent, const QString& message) {
        ShowError(parent, message);
    }
};

inline constexpr const char* kCalculationErrorTitle = "Erreur de calcul";
inline constexpr const char* kFileErrorTitle = "Enregistrement impossible";

// A modal message box, as for any run-time error, titled for what failed.
class MessageBoxErrorReporter : public ErrorReporter {
public:
    void ShowError(QWidget* parent, const QString& message) override;
    void ShowFileError(QWidget* parent, const QString& message) override;
};

}  // namespace levy::window
