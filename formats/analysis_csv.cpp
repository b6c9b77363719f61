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
    CsvText(std::size_t columns, double threshold, const PieceWriter& write)
        : columns_(columns),
          write_(write),
          buffer_(kPieceBytes + kMostLengthBytes + columns * kCellBytes + kCellStore +
                  kRowEndBytes) {
        // The row's last field compares each factor as the analysis does: h / 100 >= threshold.
        for (std::size_t h = 0; h < reaches_.size(); ++h) {
            reaches_[h] = static_cast<double>(h) / 100.0 >= threshold ? 1 : 0;
        }
    }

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

    // One row per length, from its hundredths; whether it suits comes from suits when given
    // (1 or 0 per row), from the factors otherwise.
    bool Rows(std::span<const double> lengths, std::size_t firstIndex,
              const std::uint8_t* hundredths, const std::uint8_t* suits) {
        for (std::size_t row = 0; row < lengths.size(); ++row) {
            AppendRow(firstIndex + row, lengths[row], hundredths + row * columns_,
                      suits != nullptr ? suits + row : nullptr);
            if (used_ >= kPieceBytes && !Flush()) {
                return false;
            }
        }
        return true;
    }

    bool Finish() { return used_ == 0 || Flush(); }

private:
    void AppendRow(std::size_t index, double length, const std::uint8_t* hundredths,
                   const std::uint8_t* suits) {
        char* out = buffer_.data() + used_;
        out = AppendLength(out, index, length);
        unsigned all = 1;
        for (std::size_t column = 0; column < columns_; ++column) {
            const std::uint8_t h = hundredths[column];
            std::memcpy(out, kCellTexts[h].data(), kCellStore);
            out += kCellBytes;
            all &= reaches_[h];
        }
        if (suits != nullptr) {
            all = *suits;
        }
        std::memcpy(out, all != 0 ? ",1\n" : ",0\n", kRowEndBytes);
        out += kRowEndBytes;
        used_ = static_cast<std::size_t>(out - buffer_.data());
    }

    // The examined length s_i stays within a millionth of a step of i / 10, so its text with
    // one decimal is i's digits with a point before the last. The length itself is checked
    // for that, and written by the general conversion otherwise.
    static char* AppendLength(char* out, std::size_t index, double length) {
        if (!(std::fabs(length * 10.0 - static_cast<double>(index)) < 0.4)) {
            const std::string text = FixedDecimals(length, 1);
            std::memcpy(out, text.data(), text.size());
            return out + text.size();
        }
        std::array<char, kMostLengthBytes> digits;
        std::size_t count = 0;
        std::size_t whole = index / 10;
        do {
            digits[count++] = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        while (count > 0) {
            *out++ = digits[--count];
        }
        *out++ = '.';
        *out++ = static_cast<char>('0' + index % 10);
        return out;
    }

    bool Flush() {
        const bool written = write_(std::string_view(buffer_.data(), used_));
        used_ = 0;
        return written;
    }

    std::size_t columns_;
    const PieceWriter& write_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::array<unsigned, 101> reaches_{};
};

std::size_t BlockRows(std::size_t columns) {
    return std::clamp<std::size_t>(kBlockCells / std::max<std::size_t>(columns, 1), 1,
                                   kMostBlockRows);
}

// The header, then the rows of the lengths a block at a time: each block's factors, and
// whether each of its rows suits, from blockOf(first, rows).
template <typename BlockOf>
bool WriteCsv(const std::vector<Column>& columns, double threshold, std::span<const double> lengths,
              const BlockOf& blockOf, const PieceWriter& write) {
    CsvText text(columns.size(), threshold, write);
    if (!text.Append(Header(columns))) {
        return false;
    }
    const std::size_t block = BlockRows(columns.size());
    for (std::size_t first = 0; first < lengths.size(); first += block) {
        const std::span<const double> rows =
            lengths.subspan(first, std::min(block, lengths.size() - first));
        const auto [hundredths, suits] = blockOf(first, rows);
        if (!text.Rows(rows, first, hundredths, suits)) {
            return false;
        }
    }
    return text.Finish();
}

struct Block {
    const std::uint8_t* hundredths;
    const std::uint8_t* suits;  // none: from the factors
};

}  // namespace

// Whether each sample suits is the analysis' own verdict, its runs.
std::string AnalysisCsv(const Analysis& analysis) {
    std::vector<std::uint8_t> suits(analysis.sampleCount, 0);
    for (const MatchRun& run : analysis.SampleRuns()) {
        std::fill(suits.begin() + static_cast<std::ptrdiff_t>(run.first),
                  suits.begin() + static_cast<std::ptrdiff_t>(run.last) + 1, 1);
    }
    const std::size_t columns = analysis.columns.size();
    const auto held = [&](std::size_t first, std::span<const double>) {
        return Block{analysis.hundredths.data() + first * columns, suits.data() + first};
    };
    std::string csv;
    csv.reserve(analysis.sampleCount * (8 + kCellBytes * columns));
    WriteCsv(analysis.columns, 0.0, std::span(analysis.lengths).first(analysis.sampleCount), held,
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
        for (std::size_t first = 0; first < lengths_.size(); first += block) {
            factors_->HundredthsAt(
                std::span(lengths_).subspan(first, std::min(block, lengths_.size() - first)),
                hundredths.data());
        }
    }
    // The report rounds its maximum whether or not it prints it, and may overflow there.
    RoundReport(request.inputs.maxLineLength);
}

bool AnalysisCsvStream::WriteTo(const PieceWriter& write) const {
    std::vector<std::uint8_t> hundredths(BlockRows(columns_.size()) * columns_.size());
    const auto computed = [this, &hundredths](std::size_t, std::span<const double> rows) {
        factors_->HundredthsAt(rows, hundredths.data());
        return Block{hundredths.data(), nullptr};
    };
    return WriteCsv(columns_, threshold_, std::span(lengths_).first(sampleCount_), computed, write);
}

}  // namespace levy
