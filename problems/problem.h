// SPDX-License-Identifier: GPL-3.0-or-later
// A fault in what a user asked for, as data: which fault, about which quantity, with which
// values. It is worded in French in one place (wording.cpp) and nowhere else, so that the
// command line, the window and the page say the same thing for the same fault.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace levy {

// Each fault has one wording; its values fill it in order.
enum class Issue : std::uint8_t {
    // The analysis and its map.
    AnalysisTooLarge,
    FrequencyOutsidePlan,
    ArmMapTooLarge,
    UncertaintyNotBelowFactor,
    UncertaintyNotBelowNegativeFactor,
    // The full model's choices.
    LineFactorOutOfSpan,
    LineImpedanceOutOfSpan,
    LineLossOutOfSpan,
    TunerLimitsNotARange,
    SwrLimitNotAboveOne,
    LossLimitNegative,
    WireDiameterOutOfSpan,
    TooManyEvaluatedFrequencies,
    TooManyFullModelCells,
    CutLengthOutOfSpan,
    FeedPointsMismatch,
    NetworkMatchesNothing,
    FullMapTooLarge,
    FullMapMissingFeedPoints,
    // The measured model.
    MeasuredThroughOutOfSpan,
    ReflectionUncertaintyOutOfSpan,
    LineImpedanceUncertaintyOutOfSpan,
    FrequencyOutsideMeasurement,
    FrequencyOutsideEmptyMeasurement,
    MeasurementGivesNegativeResistance,
    MeasurementGivesOpenCircuit,
    MeasurementFile,
    MeasurementFileLine,
    // The measurement file's own faults: its disk, then its lines.
    FileMissing,
    FileNotPermitted,
    FileIsAFolder,
    FileOutOfMemory,
    FileUnreadable,
    FileNotRegular,
    FileTooLarge,
    FileNotText,
    FileEmpty,
    FileOnlyComments,
    FileWithoutMeasurement,
    FileEndsBeforeEnd,
    NumberBeyondReach,
    NotANumber,
    NumberNotFinite,
    CountNotWhole,
    KeywordUnclosed,
    VersionNotFirst,
    VersionUnread,
    KeywordOnlyInVersionTwo,
    KeywordAfterNetworkData,
    KeywordTwice,
    KeywordUnknown,
    KeywordValueMissing,
    KeywordValuesInExcess,
    TooManyPorts,
    DataOrderUnknown,
    ReferenceBeforePorts,
    MixedModeUnread,
    MatrixFormatUnknown,
    PortsMissingBeforeData,
    FrequencyCountMissingBeforeData,
    OptionsMissingBeforeData,
    ReferenceValueInExcess,
    ReferenceShort,
    ReferenceNotPositive,
    OptionsTwice,
    OptionsAfterData,
    ParameterNotS,
    ResistanceMissing,
    OptionUnknown,
    UnitTwice,
    ParameterTwice,
    FormatTwice,
    ResistanceTwice,
    DataOutsideNetworkData,
    DataLineTruncated,
    DataLineTooLong,
    TooManyPoints,
    FrequencyNegative,
    FrequencyBeyondReach,
    FrequencyTwice,
    FrequencyNotIncreasing,
    MagnitudeNegative,
    ReflectionAboveOne,
    InformationNotClosed,
    FrequencyCountDiffers,
    // The tuner's networks.
    RangeNotPositive,
    RangeStartsAtZeroInT,
    RangeMinAboveMax,
    QNotPositive,
    TCoilCannotPassZero,
    // What NEC-2 is handed.
    NotPositive,
    WireTooLow,
    GroundNotPhysical,
    AntennaTooHigh,
    AntennaFrequencyOutOfSpan,
    TooManySegments,
    WireTooThickForSegments,
    EngineTooLarge,
    PageMapTooLarge,
    // The front ends' own.
    ArmMapIsCsvOnly,
    BandUnknown,
    BandUnknownButAFrequency,
    // A box's text of which the reading leaves a part out.
    BoxTextPartlyRead,
    BoxTextNotANumber,
    BoxTextReadAs,
    // The engine's failures: its program, its runs, its output, its files.
    EngineNotInstalled,
    OwnEngineMissing,
    EngineMissingAsTold,
    EngineNotFound,
    EngineNotExecutable,
    EngineNotLaunched,
    EngineVanished,
    EngineOverran,
    EngineSignalled,
    EngineOutputNotWritten,
    EngineFailedOnAFullDisk,
    EngineFailed,
    EngineFailedSaying,
    FolderNotMadeOnAFullDisk,
    FolderNotMade,
    DeckNotWrittenOnAFullDisk,
    DeckNotWritten,
    EngineRowCount,
    EngineRowIncomplete,
    EngineImpedanceUnreadable,
    EngineImpedanceNotFinite,
    EngineResistanceNotPositive,
    EngineImpedanceCount,
    EngineOutputCut,
    EngineOutputCutAt,
    // Whatever else ended a calculation, as its exception says it.
    UnexpectedFailure,
    // The fields' hints beside what the user types.
    WriteAValue,
    UnreadableNumber,
    TooCloseToZeroToRead,
    TooLargeToRead,
    UncertaintyNegative,
    NotAFrequency,
    FrequencyTooLow,
    FrequencyOutOfSpan,
    WireDiameterSpan,
    HeightSpan,
    LineImpedanceSpan,
    LineLossSpan,
    RMinNegative,
    RMaxNotAboveZero,
    XMaxNotAboveZero,
    SwrMaxNotAboveOne,
    LossMaxNegative,
    RMaxNotAboveRMin,
    CMinNotAboveZeroInT,
    CMaxNegative,
    LMinNegative,
    LMaxNegative,
    CoilQNotAboveZero,
    CapacitorQNotAboveZero,
    CMaxBelowCMin,
    LMaxBelowLMin,
    ArmUnreadable,
    ArmTooLong,
    StepTooLong,
    LastArmBeforeFirst,
    StepNotAboveZero,
    TooManyArms,
    // The command line's --carte-bras, as its usage line tells it.
    SweepNotThreeParts,
    SweepNotLengths,
    SweepMinAboveMax,
    SweepArmTooLong,
    SweepStepNotAboveZero,
    SweepStepTooLong,
    SweepTooManyArms,
    // The line's factor with its spread, the networks' capacitor ranges, the engine's output.
    LineFactorSpreadOutOfSpan,
    LNetworkTakesOneCapacitorRange,
    TNetworkTakesAtMostTwoCapacitorRanges,
    EngineOutputTooLarge,
    // The measurement file's later faults, and what the measured model warns of.
    ReferenceOutOfSpan,
    AngleBeyondReach,
    ReflectionFarAboveOne,
    MeasurementIsOpenCircuit,
    MeasurementGivesNegativeResistanceAtFeed,
    MeasurementTooSparse,
    // The engine's impedance beyond any antenna's, and an antenna too small for its wire.
    EngineImpedanceImplausible,
    ArmTooShortForFewestSegments,
    // The power sent through a network, its parts' ratings and the balun's own loss.
    PowerOutOfSpan,
    RatingNotPositive,
    BalunSelfNotPositive,
    BalunQNotPositive,
    NetworkMatchesNothingWithinRatings,
    PowerSpan,
    RatingNotAboveZero,
};

// What a fault is about, where its wording names it.
enum class Quantity : std::uint8_t {
    None,
    ArmLength,
    WireDiameter,
    AntennaHeight,
    C1,
    C2,
    Coil,
    Capacitor,
    Capacitors,
    Wire,
    Line,
    // A line of a file: its number is the first count, 0 for the whole file.
    FileLine,
    // The same in the measurement file whose name is the first text.
    MeasurementFile,
};

struct Problem {
    // Implicit, so that a throw site names its fault and values in braces alone.
    Problem(Issue issue_, Quantity quantity_ = Quantity::None, std::vector<double> numbers_ = {},
            std::vector<std::uint64_t> counts_ = {}, std::vector<std::string> texts_ = {})
        : issue(issue_),
          quantity(quantity_),
          numbers(std::move(numbers_)),
          counts(std::move(counts_)),
          texts(std::move(texts_)) {}

    Issue issue;
    Quantity quantity;
    std::vector<double> numbers;        // measured values and the limits of their rule
    std::vector<std::uint64_t> counts;  // what is counted whole
    std::vector<std::string> texts;     // quoted as they are: a plan's title, a file name
    // The engine that ran, by its file name, for an engine's fault; empty says nec2c.
    std::string program;

    friend bool operator==(const Problem&, const Problem&) = default;
};

// A text from outside (the engine's words, a program's name) as a message may show it: whole
// UTF-8 characters as they are, each control character (ESC too) and each byte of no character
// written \xHH, so that nothing reaches a terminal that it would take as a command.
std::string ShownText(std::string_view text);

// As the command line embeds it: lower case first, decimal point, no full stop.
std::string ProblemClause(const Problem& problem);

// As a screen shows it on its own: capital first (a program's name keeps its case), decimal
// comma, full stop; the quoted texts are left exactly as they are.
std::string ProblemSentence(const Problem& problem);

}  // namespace levy
