// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/analysis_csv.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

#include "calc/line_scan.h"
#include "formats/fixed_decimals.h"

namespace levy {
namespace {

constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
// Factors evaluated at a time: a block of lengths whose terms stay in cache.
constexpr std::size_t kBlockCells = std::size_t{1} << 14;
constexpr std::size_t kMostBlockRows = 4096;
// A cell is a comma and four characters; it is copied as eight bytes, for one store.
constexpr std::size_t kCellBytes = 5;
constexpr std::size_t kCellStore = 8;
// The length with one decimal, and the last field with its line end.
constexpr std::size_t kMostLengthBytes = 16;
constexpr std::size_t kRowEndBytes = 3;

// Quoted only when a field needs it; column names never do today.
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string Header(const std::vector<Column>& columns) {
    std::string header = "longueur_m";
    for (const Column& column : columns) {
        header += ',';
        header += CsvField(column.name);
    }
    return header + ",toutes\n";
}

// ",0.00" to ",1.00": a factor is a whole number of hundredths from 0 to 1, so its text is one
// of these 101, each padded to one eight-byte store.
using CellTexts = std::array<std::array<char, kCellStore>, 101>;

constexpr CellTexts MakeCellTexts() {
    CellTexts texts{};
    for (std::size_t h = 0; h < texts.size(); ++h) {
        texts[h] = {',',
                    static_cast<char>('0' + h / 100),
                    '.',
                    static_cast<char>('0' + h / 10 % 10),
                    static_cast<char>('0' + h % 10),
                    0,
                    0,
                    0};
    }
    return texts;
}

constexpr CellTexts kCellTexts = MakeCellTexts();

// The rows' text, filled into one buffer and handed over whenever it holds a piece.
class CsvText {
public:
    CsvText(std::size_t columns, const PieceWriter& write)
        : columns_(columns),
          write_(write),
          buffer_(kPieceBytes + kMostLengthBytes + columns * kCellBytes + kCellStore +
                  kRowEndBytes) {}

    bool Append(std::string_view text) {
        for (std::size_t start = 0; start < text.size(); start += kPieceBytes) {
            const std::string_view part = text.substr(start, kPieceBytes);
            std::memcpy(buffer_.data() + used_, part.data(), part.size());
            used_ += part.size();
            if (used_ >= kPieceBytes && !Flush()) {
                return false;
            }
        }
        return true;
    }

    // One row per length, from its hundredths (column c's at c * columnStride) and whether it
    // suits (1 or 0).
    bool Rows(std::span<const double> lengths, std::size_t firstIndex,
              const std::uint8_t* hundredths, std::size_t columnStride, const std::uint8_t* suits) {
        for (std::size_t row = 0; row < lengths.size(); ++row) {
            AppendRow(firstIndex + row, lengths[row], hundredths + row, columnStride,
                      suits[row] != 0);
            if (used_ >= kPieceBytes && !Flush()) {
                return false;
            }
        }
        return true;
    }

    bool Finish() { return used_ == 0 || Flush(); }

private:
    void AppendRow(std::size_t index, double length, const std::uint8_t* hundredths,
                   std::size_t columnStride, bool suits) {
        char* out = buffer_.data() + used_;
        out = AppendLength(out, index, length);
        for (std::size_t column = 0; column < columns_; ++column) {
            std::memcpy(out, kCellTexts[hundredths[column * columnStride]].data(), kCellStore);
            out += kCellBytes;
        }
        std::memcpy(out, suits ? ",1\n" : ",0\n", kRowEndBytes);
        out += kRowEndBytes;
        used_ = static_cast<std::size_t>(out - buffer_.data());
    }

    // The examined length s_i stays within a millionth of a step of i / 10, so its text with
    // one decimal is that of i / 10. The length itself is checked for that, and written by the
    // general conversion otherwise.
    char* AppendLength(char* out, std::size_t index, double length) {
        if (!(std::fabs(length * 10.0 - static_cast<double>(index)) < 0.4)) {
            const std::string text = FixedDecimals(length, 1);
            std::memcpy(out, text.data(), text.size());
            return out + text.size();
        }
        const std::string_view text = tenths_.Of(index);
        std::memcpy(out, text.data(), kMostLengthBytes);
        return out + text.size();
    }

    // The text of index / 10 with one decimal, "0.0", "0.1"…, carried from one row to the
    // next by adding one to its last digit.
    class TenthsText {
    public:
        std::string_view Of(std::size_t index) {
            if (size_ == 0 || index != index_ + 1) {
                Set(index);
            } else {
                Increment();
            }
            index_ = index;
            return {text_.data(), size_};
        }

    private:
        void Set(std::size_t index) {
            const std::string whole = std::to_string(index / 10);
            std::memcpy(text_.data(), whole.data(), whole.size());
            text_[whole.size()] = '.';
            text_[whole.size() + 1] = static_cast<char>('0' + index % 10);
            size_ = whole.size() + 2;
        }

        void Increment() {
            if (text_[size_ - 1] != '9') {
                ++text_[size_ - 1];
                return;
            }
            text_[size_ - 1] = '0';
            for (std::size_t digit = size_ - 2; digit-- > 0;) {
                if (text_[digit] != '9') {
                    ++text_[digit];
                    return;
                }
                text_[digit] = '0';
            }
            std::memmove(text_.data() + 1, text_.data(), size_);
            text_[0] = '1';
            ++size_;
        }

        std::array<char, kMostLengthBytes> text_{};
        std::size_t size_ = 0;
        std::size_t index_ = 0;
    };

    bool Flush() {
        const bool written = write_(std::string_view(buffer_.data(), used_));
        used_ = 0;
        return written;
    }

    std::size_t columns_;
    TenthsText tenths_;
    const PieceWriter& write_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
};

std::size_t BlockRows(std::size_t columns) {
    return std::clamp<std::size_t>(kBlockCells / std::max<std::size_t>(columns, 1), 1,
                                   kMostBlockRows);
}

// The header, then the rows of the lengths a block at a time: each block's factors, and
// whether each of its rows suits, from blockOf(first, rows).
template <typename BlockOf>
// The first block is computed before anything is handed over: it takes all the memory the
// writing needs, so that a lack of it still leaves nothing written.
bool WriteCsv(const std::vector<Column>& columns, std::span<const double> lengths,
              const BlockOf& blockOf, const PieceWriter& write) {
    CsvText text(columns.size(), write);
    const std::size_t block = BlockRows(columns.size());
    const auto rowsFrom = [&](std::size_t first) {
        return lengths.subspan(first, std::min(block, lengths.size() - first));
    };
    auto next = blockOf(0, rowsFrom(0));
    if (!text.Append(Header(columns))) {
        return false;
    }
    for (std::size_t first = 0; first < lengths.size(); first += block) {
        if (first > 0) {
            next = blockOf(first, rowsFrom(first));
        }
        if (!text.Rows(rowsFrom(first), first, next.hundredths, next.columnStride, next.suits)) {
            return false;
        }
    }
    return text.Finish();
}

struct Block {
    const std::uint8_t* hundredths;  // the block's first row of its first column
    std::size_t columnStride;
    const std::uint8_t* suits;
};

// The fewest hundredths that reach the threshold, compared as the analysis compares a factor
// (h / 100 >= threshold); 101 when none does.
unsigned LeastReaching(double threshold) {
    unsigned h = 0;
    while (h <= 100 && !(static_cast<double>(h) / 100.0 >= threshold)) {
        ++h;
    }
    return h;
}

// Whether each row of a block suits every column, one column after another, without a branch.
void SuitingRows(const std::uint8_t* hundredths, std::size_t columns, std::size_t columnStride,
                 unsigned leastReaching, std::span<std::uint8_t> suits) {
    std::fill(suits.begin(), suits.end(), 1);
    for (std::size_t column = 0; column < columns; ++column) {
        const std::uint8_t* cells = hundredths + column * columnStride;
        for (std::size_t row = 0; row < suits.size(); ++row) {
            suits[row] &= static_cast<std::uint8_t>(cells[row] >= leastReaching);
        }
    }
}

}  // namespace

// Whether each sample suits is the analysis' own verdict, its runs.
std::string AnalysisCsv(const Analysis& analysis) {
    std::vector<std::uint8_t> suits(analysis.sampleCount, 0);
    for (const MatchRun& run : analysis.SampleRuns()) {
        std::fill(suits.begin() + static_cast<std::ptrdiff_t>(run.first),
                  suits.begin() + static_cast<std::ptrdiff_t>(run.last) + 1, 1);
    }
    const auto held = [&analysis, &suits](std::size_t first, std::span<const double>) {
        return Block{analysis.hundredths.data() + first, analysis.sampleCount,
                     suits.data() + first};
    };
    std::string csv;
    csv.reserve(analysis.sampleCount * (8 + kCellBytes * analysis.columns.size()));
    WriteCsv(analysis.columns, std::span(analysis.lengths).first(analysis.sampleCount), held,
             [&csv](std::string_view piece) {
                 csv += piece;
                 return true;
             });
    return csv;
}

AnalysisCsvStream::AnalysisCsvStream(const AnalysisRequest& request)
    : columns_(request.columns),
      threshold_(request.threshold),
      lengths_(ExaminedLengths(request.inputs.maxLineLength)),
      sampleCount_(SampleCount(request.inputs.maxLineLength, lengths_.size())) {
    CheckUncertainty(request.inputs, request.uncertainty);
    factors_.emplace(request.inputs, request.uncertainty, request.columns);
    // A factor that faults anywhere, even beyond the samples, fails the whole analysis: where
    // the phases' ends cannot rule it out, every factor is evaluated once here.
    if (!factors_->CannotFaultBetween(lengths_.front(), lengths_.back())) {
        const std::size_t block = BlockRows(columns_.size());
        std::vector<std::uint8_t> hundredths(block * columns_.size());
        ColumnFactors::Scratch scratch;
        for (std::size_t first = 0; first < lengths_.size(); first += block) {
            factors_->HundredthsAt(
                std::span(lengths_).subspan(first, std::min(block, lengths_.size() - first)),
                hundredths.data(), block, scratch);
        }
    }
    // The report rounds its maximum whether or not it prints it, and may overflow there.
    RoundReport(request.inputs.maxLineLength);
}

bool AnalysisCsvStream::WriteTo(const PieceWriter& write) const {
    const std::size_t block = BlockRows(columns_.size());
    std::vector<std::uint8_t> hundredths(block * columns_.size());
    std::vector<std::uint8_t> suits(block);
    ColumnFactors::Scratch scratch;
    const unsigned leastReaching = LeastReaching(threshold_);
    const auto computed = [&](std::size_t, std::span<const double> rows) {
        factors_->HundredthsAt(rows, hundredths.data(), block, scratch);
        SuitingRows(hundredths.data(), columns_.size(), block, leastReaching,
                    std::span(suits).first(rows.size()));
        return Block{hundredths.data(), block, suits.data()};
    };
    return WriteCsv(columns_, std::span(lengths_).first(sampleCount_), computed, write);
}

}  // namespace levy
