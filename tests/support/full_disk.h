// SPDX-License-Identifier: GPL-3.0-or-later
// A disk that fills up after a chosen number of bytes, for the windows' save path: it takes
// what it has room for, then fails with ENOSPC as the system would.
#pragma once

#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <memory>

#include "window/whole_file.h"

namespace levy::test {

class FullDisk : public QIODevice {
public:
    FullDisk(QIODevice& file, qint64 room) : file_(file), room_(room) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 taken = std::min(size, room_);
        if (taken <= 0) {
            errno = ENOSPC;
            return -1;
        }
        const qint64 written = file_.write(data, taken);
        room_ -= std::max<qint64>(written, 0);
        return written;
    }

private:
    QIODevice& file_;
    qint64 room_;
};

// Every save, while it lives, meets a disk with that much room; counts the saves tried.
class FullDiskForSaves {
public:
    explicit FullDiskForSaves(qint64 room)
        : saves_(std::make_shared<int>(0)),
          through_([room, saves = saves_](QIODevice& file) -> std::unique_ptr<QIODevice> {
              ++*saves;
              return std::make_unique<FullDisk>(file, room);
          }) {}
    int Saves() const { return *saves_; }

private:
    std::shared_ptr<int> saves_;
    window::ScopedWriteThrough through_;
};

}  // namespace levy::test
