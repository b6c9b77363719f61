// SPDX-License-Identifier: GPL-3.0-or-later
// The core's views of the window's controls.
#pragma once

#include <QLineEdit>
#include <QListWidget>

#include "calc/input_box.h"
#include "calc/line_scan.h"

namespace levy::window {

class LineEditBox : public TextBox {
public:
    explicit LineEditBox(QLineEdit& edit) : edit_(edit) {}
    std::string Text() const override { return edit_.text().toStdString(); }
    void SetText(const std::string& text) override { edit_.setText(QString::fromStdString(text)); }

private:
    QLineEdit& edit_;
};

class ListBandSource : public BandSource {
public:
    explicit ListBandSource(const QListWidget& list) : list_(list) {}
    bool IsSelected(std::size_t index) const override { return Item(index).isSelected(); }
    std::string ItemText(std::size_t index) const override {
        return Item(index).text().toStdString();
    }

private:
    const QListWidgetItem& Item(std::size_t index) const {
        return *list_.item(static_cast<int>(index));
    }
    const QListWidget& list_;
};

}  // namespace levy::window
