#pragma once
// The pressure-volume relations a module fitted over the loops of its analysis, as its loop data (the
// child data it hands the host document) gives them to the host: what its views draw and label, with
// the loops each rests on, so that a host prints the module's numbers instead of fitting its own.

#include "platform/win32/unknown.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

inline constexpr IID IID_IPvRelations = MakeGuid("{F65E3239-3951-446B-AE64-3B3479039AD5}");

// Which relation GetRelation gives: the ESPVR and EDPVR of the regression types chosen, then the
// straight lines of the relation plots (y against x).
enum PvRelationId : std::int32_t {
    kPvEspvr = 0,      // Pes against Ves, over the included loops
    kPvEdpvr = 1,      // Ped against Ved, over the included loops (an exponential: those with Ped > 0)
    kPvPrsw = 2,       // SW against Ved
    kPvDpdtMaxEdv = 3, // dP/dt max against Ved
    kPvPvaEdv = 4,     // PVA against Ved
    kPvPvaEsp = 5,     // PVA against Pes
    kPvRelationCount = 6,
};

// The form of a relation: its terms.
enum PvRelationForm : std::int32_t {
    kPvLine = 0,        // y = terms[0] + terms[1] x
    kPvQuadratic = 1,   // y = terms[0] + terms[1] x + terms[2] x^2
    kPvExponential = 2, // y = terms[0] e^(terms[1] x)
};

// One relation in the units of the analysed channels (pressure, volume, their products and rates).
struct PvRelationFit {
    std::int32_t form = kPvLine; // PvRelationForm
    std::int32_t points = 0;     // the loops' points the fit rests on (finite, of loops taking part)
    std::int32_t fitted = 0;     // nonzero when the fit succeeded: terms, rSquared and xAtZero hold then
                                 // (0 also where the points do not spread enough: PvSpansEnough)
    std::int32_t reserved = 0;
    double terms[3] = {0.0, 0.0, 0.0};
    double rSquared = 0.0; // of the fit over its points; NaN when it cannot be formed
    double xAtZero = 0.0;  // a line's x at which y is 0 (V0, Vw); NaN for a curve
    double lowest = 0.0;   // the smallest, largest and mean x of the points; NaN without points
    double highest = 0.0;
    double mean = 0.0;
};

// The least spread of a relation's x (its points' highest less their lowest, a fraction of their mean)
// that the relation is fitted over: loops of one filling, as a steady recording gives them, put a line
// through their scatter whose slope and intercept mean nothing.
inline constexpr double kPvMinimumSpan = 0.10;

// Whether points from lowest to highest about that mean spread enough to define a relation.
inline bool PvSpansEnough(double lowest, double highest, double mean) {
    return std::abs(mean) > 0.0 && highest - lowest >= kPvMinimumSpan * std::abs(mean);
}

static_assert(sizeof(PvRelationFit) == 80);
static_assert(offsetof(PvRelationFit, terms) == 16);
static_assert(offsetof(PvRelationFit, rSquared) == 40);
static_assert(offsetof(PvRelationFit, mean) == 72);

// Where the ESPVR and the EDPVR meet, and the volumes searched: the point on both curves that the
// pressure-volume area, PE and CE are computed at; none found leaves those values missing.
struct PvIntersection {
    std::int32_t found = 0; // nonzero when the relations meet in the volumes searched
    std::int32_t reserved = 0;
    double volume = 0.0;
    double pressure = 0.0;
    double searchedFrom = 0.0; // NaN when there was nothing to search
    double searchedTo = 0.0;
};

static_assert(sizeof(PvIntersection) == 40);
static_assert(offsetof(PvIntersection, volume) == 8);
static_assert(offsetof(PvIntersection, searchedTo) == 32);

struct IPvRelations : IUnknown {
    // The relation (a PvRelationId) as the module's views have it now. S_FALSE (fit zeroed) when there
    // is no analysis; E_INVALIDARG for an unknown relation; E_POINTER for a null fit.
    virtual HRESULT GetRelation(std::int32_t relation, PvRelationFit* fit) = 0; // slot 3
    // Where the ESPVR and EDPVR meet. S_FALSE (meet zeroed, searchedFrom and searchedTo NaN) when
    // either is not fitted; E_POINTER for a null meet.
    virtual HRESULT GetIntersection(PvIntersection* meet) = 0; // slot 4

protected:
    ~IPvRelations() = default;
};
