// spaceduel-picture-check: the two checks of the pictures test on the
// window pictures that spaceduel-pictures saves (binary PPM, 800 x 600).
//
//   spaceduel-picture-check compare REFERENCE PICTURE
//       Region by region (the display's two rows, each view): how many
//       pixels differ from the reference and by how much. Fails when a
//       region has more changed pixels than it allows.
//   spaceduel-picture-check feature FEATURE VIEWS WHOLE WITHOUT
//       Whether a feature (bolts, dust, flares, powerup, wrecks, jets) shows
//       in the views (left, right or both): the pixels that differ between
//       the frame drawn whole and drawn without the feature are the
//       feature's own, and they must be there and look like it.
//
// Prints a line per region or view; exits 1 when a check fails, 2 on wrong
// use or a picture it cannot read.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

// A rectangle of the window, y from the top; x1 and y1 excluded.
struct Region {
  const char* name;
  int x0, y0, x1, y1;

  int area() const { return (x1 - x0) * (y1 - y0); }
};

// The display's rows and the two views between them.
constexpr Region kTopRow{"top row", 0, 0, 800, 60};
constexpr Region kLeftView{"left view", 0, 60, 400, 540};
constexpr Region kRightView{"right view", 400, 60, 800, 540};
constexpr Region kBottomRow{"bottom row", 0, 540, 800, 600};

[[noreturn]] void usage(const std::string& problem) {
  std::fprintf(stderr,
               "%s\nusage: spaceduel-picture-check compare REFERENCE PICTURE\n"
               "       spaceduel-picture-check feature bolts|dust|flares|powerup|wrecks|jets left|right|both WHOLE "
               "WITHOUT\n",
               problem.c_str());
  std::exit(2);
}

Picture read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Picture picture;
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  in.get();
  if (!in || magic != "P6" || maxValue != 255 || picture.width != 800 || picture.height != 600)
    usage(path + ": not an 800 x 600 binary PPM");
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  if (in.gcount() != static_cast<std::streamsize>(picture.rgb.size())) usage(path + ": cut short");
  return picture;
}

// The largest difference of a colour channel at a pixel, 0..255.
int difference(const Picture& a, const Picture& b, int x, int y) {
  const uint8_t* p = a.at(x, y);
  const uint8_t* q = b.at(x, y);
  return std::max({std::abs(p[0] - q[0]), std::abs(p[1] - q[1]), std::abs(p[2] - q[2])});
}

int brightness(const uint8_t* p) { return p[0] + p[1] + p[2]; }

// ---- compare: the same build draws the same picture ----------------------

// How many pixels of each region may differ from the reference, in any
// channel by any amount: none. The same build draws the same bits, and
// llvmpipe does so whatever its thread count, vector width or processor
// features down to AVX (scripts/pictures --calibrate shows it); without AVX
// it draws other bits, up to 15000 pixels a view by up to 63 of 255, and the
// references do not hold there.
struct Allowance {
  Region region;
  int changedPixels;
};

constexpr Allowance kAllowances[] = {
    {kTopRow, 0},
    {kLeftView, 0},
    {kRightView, 0},
    {kBottomRow, 0},
};

int compare(const Picture& reference, const Picture& picture) {
  int status = 0;
  for (const Allowance& allowance : kAllowances) {
    const Region& r = allowance.region;
    int changed = 0;
    int largest = 0;
    for (int y = r.y0; y < r.y1; ++y)
      for (int x = r.x0; x < r.x1; ++x) {
        const int d = difference(reference, picture, x, y);
        largest = std::max(largest, d);
        changed += d > 0;
      }
    const bool fits = changed <= allowance.changedPixels;
    std::printf("  %-10s %6d pixels differ (%d allowed), by up to %3d of 255%s\n", r.name, changed,
                allowance.changedPixels, largest, fits ? "" : "   <- too many");
    if (!fits) status = 1;
  }
  return status;
}

// ---- feature: the frame drawn without a feature shows what it drew -------

// A pixel belongs to the feature when a channel differs by more than this
// between the frame drawn whole and without the feature.
constexpr int kFeatureChange = 8;

// What a feature's pixels in a view must be like.
struct FeatureRule {
  const char* name;
  // At least this many pixels, in at least this many separate spots.
  int pixels;
  int spots;
  // At most this share of the view: not a wash over everything.
  double maxCover;
  // At least this share of them brighter with the feature than without.
  double brighter;
  // At least this share of them the red of a laser bolt.
  double red;
  // At least this share of them warm: the light the feature adds there at
  // least as red as it is blue, as fire's is.
  double warm;
};

// Set well below what the features draw at the frames scripts/pictures
// checks them at (frame 130 bolts: 1376 and 1687 pixels in 3 spots, 12-16 %
// red, the rest their glow; frame 150 dust: about 2500 pixels in 455 spots a
// view; frame 170 flare sprites: 10358 pixels in 16 spots; frame 116 power-up:
// 96 pixels in one spot; frame 75 wrecks, the fire of both wrecks just ahead:
// 52993 and 88615 pixels in 24 and 101 spots, 28 and 46 % of the view,
// 95-97 % brighter, 97-99 % warm; frame 90 jets: 9892 and 10730 pixels in 6-7
// spots, 5-6 % of the view, 97-99 % brighter, 96 % warm), and above what a
// frame without them differs by: nothing. A wreck close by still covers much
// of the view (69 % when each of its sprites was drawn), but not all of it.
// clang-format off
constexpr FeatureRule kFeatures[] = {
    {"bolts", 200, 2, 0.05, 0.8, 0.05, 0.0},
    {"dust", 300, 100, 0.10, 0.8, 0.0, 0.0},
    {"flares", 2000, 5, 0.25, 0.9, 0.0, 0.0},
    {"powerup", 30, 1, 0.02, 0.0, 0.0, 0.0},
    {"wrecks", 5000, 3, 0.75, 0.8, 0.0, 0.8},
    {"jets", 1000, 2, 0.15, 0.8, 0.0, 0.8},
};
// clang-format on

bool isBoltRed(const uint8_t* p) { return p[0] > 150 && p[0] > 2 * p[1] && p[0] > 2 * p[2]; }

bool addsWarmLight(const uint8_t* whole, const uint8_t* without) {
  return whole[0] - without[0] >= whole[2] - without[2];
}

// The number of separate spots (8-connected groups) among the marked pixels
// of a region.
int countSpots(std::vector<uint8_t> marked, int width, int height) {
  int spots = 0;
  std::vector<int> stack;
  for (int start = 0; start < width * height; ++start) {
    if (!marked[static_cast<size_t>(start)]) continue;
    ++spots;
    marked[static_cast<size_t>(start)] = 0;
    stack.push_back(start);
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % width;
      const int y = at / width;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
          const size_t next = static_cast<size_t>(ny * width + nx);
          if (!marked[next]) continue;
          marked[next] = 0;
          stack.push_back(static_cast<int>(next));
        }
    }
  }
  return spots;
}

// Checks one view; prints what it found.
bool featureShows(const FeatureRule& rule, const Region& view, const Picture& whole, const Picture& without) {
  const int width = view.x1 - view.x0;
  const int height = view.y1 - view.y0;
  std::vector<uint8_t> marked(static_cast<size_t>(width) * height, 0);
  int pixels = 0;
  int brighter = 0;
  int red = 0;
  int warm = 0;
  for (int y = view.y0; y < view.y1; ++y)
    for (int x = view.x0; x < view.x1; ++x) {
      if (difference(whole, without, x, y) <= kFeatureChange) continue;
      marked[static_cast<size_t>((y - view.y0) * width + (x - view.x0))] = 1;
      ++pixels;
      brighter += brightness(whole.at(x, y)) > brightness(without.at(x, y));
      red += isBoltRed(whole.at(x, y));
      warm += addsWarmLight(whole.at(x, y), without.at(x, y));
    }
  const int spots = countSpots(marked, width, height);
  const double cover = static_cast<double>(pixels) / view.area();
  const double brighterShare = pixels ? static_cast<double>(brighter) / pixels : 0.0;
  const double redShare = pixels ? static_cast<double>(red) / pixels : 0.0;
  const double warmShare = pixels ? static_cast<double>(warm) / pixels : 0.0;
  const bool shows = pixels >= rule.pixels && spots >= rule.spots && cover <= rule.maxCover &&
                     brighterShare >= rule.brighter && redShare >= rule.red && warmShare >= rule.warm;
  std::printf(
      "  %-10s %s: %d pixels (at least %d) in %d spots (at least %d), %.1f %% of the view (at most %.0f %%), "
      "%.0f %% brighter (at least %.0f %%), %.0f %% bolt red (at least %.0f %%), %.0f %% warm (at least %.0f %%)%s\n",
      view.name, rule.name, pixels, rule.pixels, spots, rule.spots, 100.0 * cover, 100.0 * rule.maxCover,
      100.0 * brighterShare, 100.0 * rule.brighter, 100.0 * redShare, 100.0 * rule.red, 100.0 * warmShare,
      100.0 * rule.warm, shows ? "" : "   <- missing");
  return shows;
}

int feature(const std::string& name, const std::string& views, const Picture& whole, const Picture& without) {
  const FeatureRule* rule = nullptr;
  for (const FeatureRule& candidate : kFeatures)
    if (name == candidate.name) rule = &candidate;
  if (!rule) usage("no feature " + name);
  std::vector<Region> regions;
  if (views == "left" || views == "both") regions.push_back(kLeftView);
  if (views == "right" || views == "both") regions.push_back(kRightView);
  if (regions.empty()) usage("no views " + views);
  int status = 0;
  for (const Region& view : regions)
    if (!featureShows(*rule, view, whole, without)) status = 1;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && !std::strcmp(argv[1], "compare")) return compare(read(argv[2]), read(argv[3]));
  if (argc == 6 && !std::strcmp(argv[1], "feature")) return feature(argv[2], argv[3], read(argv[4]), read(argv[5]));
  usage("wrong arguments");
}
