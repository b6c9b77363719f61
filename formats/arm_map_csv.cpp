// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/arm_map_csv.h"

#include "formats/fixed_decimals.h"

namespace levy {

std::string ArmMapCsv(const ArmMap& map) {
    std::string csv = "bras_m,conseil_m,tolerance_m,longueurs_ok\n";
    for (const ArmRow& row : map.rows) {
        AppendFixedDecimals(csv, row.armLength, 2);
        csv += ',';
        if (row.recommended) {
            AppendFixedDecimals(csv, map.lengths[row.recommended->centre], 1);
            csv += ',';
            AppendFixedDecimals(csv, row.recommended->tolerance, 1);
        } else {
            csv += ',';  // no length suits: both fields empty
        }
        csv += ',';
        csv += std::to_string(row.suitableCount);
        csv += '\n';
    }
    return csv;
}

}  // namespace levy
