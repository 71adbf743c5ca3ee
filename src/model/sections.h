#pragma once

// The sections of the model file, in the order the main sequence writes them. Each writes
// its lines through the line writer and returns nothing.

namespace orbigrid {

// The signature line, two comment lines and the three materials:
// 0 grid grey (every grid mesh), 1 red (the axis marker), 2 light grey (unused).
void write_header();

// A closed line strip of 360 vertices at 1, 2, …, 360 degrees, in material 0.
void write_circle(float radius);

// The spokes every 5 degrees from radius 0.9 out to `radius`, in material 0. The spoke at
// 0 degrees keeps its two vertices but is not drawn: the axis marker lies there.
void write_spokes(float radius);

// The red segment from the origin to (radius, 0, 0), in material 1.
void write_00(float radius);

// 360 radial ticks one degree apart, each 0.2 long and ending at `radius`, in material 0.
void write_tics(float radius);

}  // namespace orbigrid
