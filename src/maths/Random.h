#pragma once

// min + u * (max - min) with u drawn from rand() over 0..32767; both ends
// can come out. Every random choice of the game draws from this one
// generator, so the order of the draws decides every generated shape and
// start place.
float randomFloat(float min, float max);
