// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/longest_text.h"

#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <QToolTip>
#include <QValidator>
#include <limits>

namespace levy::window {
namespace {

class LongestText : public QValidator {
public:
    LongestText(QLineEdit* field, int longest) : QValidator(field), longest_(longest) {}

    State validate(QString& text, int&) const override {
        if (text.size() <= longest_) {
            return Acceptable;
        }
        if (auto* field = qobject_cast<QLineEdit*>(parent())) {
            const int longest = longest_;
            QTimer::singleShot(0, field, [field, longest] { TellTooLong(*field, longest); });
        }
        return Invalid;
    }

private:
    static void TellTooLong(QLineEdit& field, int longest) {
        QToolTip::showText(field.mapToGlobal(QPoint(0, field.height())),
                           QString::fromUtf8("Une case prend au plus %1 caractères : ce "
                                             "texte n'a pas été pris.")
                               .arg(QLocale(QLocale::French, QLocale::France).toString(longest)),
                           &field);
    }

    int longest_;
};

}  // namespace

// The toolkit's own maximum, 32767 characters by default, would cut a long pasted text.
void RefuseTextsLongerThan(QLineEdit& field, int longest) {
    field.setMaxLength(std::numeric_limits<int>::max());
    field.setValidator(new LongestText(&field, longest));
}

}  // namespace levy::window
