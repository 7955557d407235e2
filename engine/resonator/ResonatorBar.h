#pragma once

#include <cstdint>

// One bar of the resonator: the stencil of its explicit finite-difference
// scheme and the grid it runs on. The bar spans a unit length split into
// gridSize intervals; points 0 and gridSize are its fixed ends.
struct ResonatorBar
{
    // Stencil coefficients of the update. endCentre replaces centre at the two
    // points next to the ends, which makes the ends simply supported.
    double endCentre = 0.0;
    double centre = 0.0;
    double neighbour = 0.0;
    double secondNeighbour = 0.0;
    double previousCentre = 0.0;
    double previousNeighbour = 0.0;

    double sigma0 = 0.0;   // frequency-independent loss, 1/s
    double spacing = 0.0;  // grid spacing h = 1 / gridSize
    double mass = 1.0;     // scales how far a spring moves this bar against its partner
    double kappa = 0.0;    // stiffness coefficient from the bar's rigidity

    std::int32_t gridSize = 0;
    std::int32_t readIndexA = 0;
    std::int32_t readIndexB = 0;
};
