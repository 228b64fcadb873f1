// Two ships duelling in front of the sun, inside the arena's green grid: the
// player 1 ship in steel blue fires a laser at the player 2 ship in ember
// orange. Drawn on a 256 unit square; the stars come from a fixed seed.

#include "icon.h"

#include <cstdio>
#include <sstream>

#include "rng.h"

namespace assetgen {

namespace {

// A delta-wing ship with its nose along +x, about 80 units long, centred on
// the origin: hull, darker wing undersides, cockpit and two engine glows.
void ship(std::ostringstream& svg, const char* id, float x, float y, float degrees, const char* hull,
          const char* shade) {
  svg << "<g id=\"" << id << "\" transform=\"translate(" << x << ' ' << y << ") rotate(" << degrees << ")\">\n"
      << "<path d=\"M44 0 L-10 -30 L-30 -30 L-20 -8 L-34 -6 L-34 6 L-20 8 L-30 30 L-10 30 Z\" fill=\"" << hull
      << "\" stroke=\"#0b0d18\" stroke-width=\"2\" stroke-linejoin=\"round\"/>\n"
      << "<path d=\"M44 0 L-10 30 L-30 30 L-20 8 L-34 6 L-34 0 Z\" fill=\"" << shade << "\"/>\n"
      << "<path d=\"M26 0 L6 -6 L0 0 L6 6 Z\" fill=\"#bfe8ff\" stroke=\"#0b0d18\" stroke-width=\"1\"/>\n"
      << "<ellipse cx=\"-38\" cy=\"-4\" rx=\"6\" ry=\"3\" fill=\"url(#jet)\"/>\n"
      << "<ellipse cx=\"-38\" cy=\"4\" rx=\"6\" ry=\"3\" fill=\"url(#jet)\"/>\n"
      << "</g>\n";
}

}  // namespace

bool writeIcon(const std::string& path) {
  std::ostringstream svg;
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n"
      << "<defs>\n"
      << "<radialGradient id=\"space\" cx=\"0.7\" cy=\"0.3\" r=\"0.9\">"
         "<stop offset=\"0\" stop-color=\"#2a2f6e\"/><stop offset=\"0.55\" stop-color=\"#121538\"/>"
         "<stop offset=\"1\" stop-color=\"#04050d\"/></radialGradient>\n"
      << "<radialGradient id=\"sun\"><stop offset=\"0\" stop-color=\"#ffffff\"/>"
         "<stop offset=\"0.18\" stop-color=\"#fff4c8\"/><stop offset=\"0.45\" stop-color=\"#ffb347\" "
         "stop-opacity=\"0.55\"/>"
         "<stop offset=\"1\" stop-color=\"#ff7a1a\" stop-opacity=\"0\"/></radialGradient>\n"
      << "<radialGradient id=\"jet\"><stop offset=\"0\" stop-color=\"#ffffff\"/>"
         "<stop offset=\"0.5\" stop-color=\"#7fd4ff\"/><stop offset=\"1\" stop-color=\"#2060ff\" stop-opacity=\"0\"/>"
         "</radialGradient>\n"
      << "<linearGradient id=\"grid\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\">"
         "<stop offset=\"0\" stop-color=\"#39ff6a\" stop-opacity=\"0\"/>"
         "<stop offset=\"1\" stop-color=\"#39ff6a\" stop-opacity=\"0.8\"/></linearGradient>\n"
      << "<filter id=\"glow\" x=\"-50%\" y=\"-50%\" width=\"200%\" height=\"200%\">"
         "<feGaussianBlur stdDeviation=\"3\"/></filter>\n"
      << "<clipPath id=\"tile\"><rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\"/></clipPath>\n"
      << "</defs>\n"
      << "<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"url(#space)\"/>\n"
      << "<g clip-path=\"url(#tile)\">\n";

  // Stars: a few bright ones among many faint.
  Rng rng(0x1c0u);
  for (int i = 0; i < 70; ++i) {
    const float x = rng.range(10.0f, 246.0f);
    const float y = rng.range(10.0f, 200.0f);
    const float r = rng.uniform() < 0.12f ? rng.range(1.2f, 1.8f) : rng.range(0.4f, 0.9f);
    const float alpha = rng.range(0.4f, 1.0f);
    svg << "<circle cx=\"" << x << "\" cy=\"" << y << "\" r=\"" << r << "\" fill=\"#e8f0ff\" fill-opacity=\"" << alpha
        << "\"/>\n";
  }

  // The sun with its flare ring and streak.
  svg << "<circle cx=\"190\" cy=\"62\" r=\"62\" fill=\"url(#sun)\"/>\n"
      << "<circle cx=\"190\" cy=\"62\" r=\"13\" fill=\"#ffffff\"/>\n"
      << "<rect x=\"110\" y=\"60.5\" width=\"160\" height=\"3\" fill=\"#fff2c0\" opacity=\"0.6\"/>\n"
      << "<circle cx=\"148\" cy=\"96\" r=\"9\" fill=\"none\" stroke=\"#9fd8ff\" stroke-width=\"2\" opacity=\"0.5\"/>\n"
      << "<circle cx=\"122\" cy=\"118\" r=\"5\" fill=\"#ffd27f\" opacity=\"0.35\"/>\n";

  // The arena floor: a grid running away to the horizon.
  svg << "<g stroke=\"url(#grid)\" stroke-width=\"2\" fill=\"none\">\n";
  for (int i = -6; i <= 6; ++i)
    svg << "<line x1=\"" << 128 + i * 12 << "\" y1=\"168\" x2=\"" << 128 + i * 60 << "\" y2=\"256\"/>\n";
  for (const float y : {172.0f, 180.0f, 192.0f, 210.0f, 236.0f})
    svg << "<line x1=\"0\" y1=\"" << y << "\" x2=\"256\" y2=\"" << y << "\"/>\n";
  svg << "</g>\n";

  // The laser bolt between the two ships, glowing.
  svg << "<line x1=\"98\" y1=\"146\" x2=\"170\" y2=\"114\" stroke=\"#ff3344\" stroke-width=\"7\" "
         "stroke-linecap=\"round\" filter=\"url(#glow)\"/>\n"
      << "<line x1=\"98\" y1=\"146\" x2=\"170\" y2=\"114\" stroke=\"#ffd0d4\" stroke-width=\"2.5\" "
         "stroke-linecap=\"round\"/>\n";

  ship(svg, "talvorund", 66, 160, -24, "#8fb4dc", "#4d6f96");
  ship(svg, "kestrani", 196, 104, 160, "#f08a3c", "#a9481c");

  svg << "</g>\n"
      << "<rect x=\"8\" y=\"8\" width=\"240\" height=\"240\" rx=\"44\" fill=\"none\" stroke=\"#6a76c8\" "
         "stroke-opacity=\"0.5\" stroke-width=\"3\"/>\n"
      << "</svg>\n";

  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const std::string text = svg.str();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace assetgen
