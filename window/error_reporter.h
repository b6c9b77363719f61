// SPDX-License-Identifier: GPL-3.0-or-later
// How the window tells the user that a calculation failed; tests put their own in.
#pragma once

#include <QString>

class QWidget;

namespace levy::window {

class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void ShowError(QWidget* parent, const QString& message) = 0;
};

// A modal message box, as for any run-time error.
class MessageBoxErrorReporter : public ErrorReporter {
public:
    void ShowError(QWidget* parent, const QString& message) override;
};

}  // namespace levy::window
