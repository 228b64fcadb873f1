/*
 * Checks the translation between the game's key codes and those of GLFW, and the input layer that
 * turns key events into per-frame reads. The translation tests work on a fixed table and on codes
 * without a counterpart. The input tests feed in simulated presses and releases and read them back
 * as snapshots or through a callback. That key state lives in glfw2 and outlasts a single test, so
 * each test has to leave its key released and its callback removed.
 */
#include "window/Glfw2.h"
#include "window/Keys.h"
#include "support/NamedCase.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every key the game uses, with the windowing library's code for it.
const std::vector<std::pair<int, int>> kGameKeys = {
    {'A', GLFW_KEY_A},
    {'W', GLFW_KEY_W},
    {'D', GLFW_KEY_D},
    {'S', GLFW_KEY_S},
    {'Q', GLFW_KEY_Q},
    {'E', GLFW_KEY_E},
    {'R', GLFW_KEY_R},
    {'L', GLFW_KEY_L},
    {'H', GLFW_KEY_H},
    {'B', GLFW_KEY_B},
    {'N', GLFW_KEY_N},
    {'V', GLFW_KEY_V},
    {'0', GLFW_KEY_0},
    {'1', GLFW_KEY_1},
    {'2', GLFW_KEY_2},
    {'3', GLFW_KEY_3},
    {'4', GLFW_KEY_4},
    {'7', GLFW_KEY_7},
    {'8', GLFW_KEY_8},
    {'9', GLFW_KEY_9},
    {257, GLFW_KEY_ESCAPE},
    {258, GLFW_KEY_F1},
    {259, GLFW_KEY_F2},
    {260, GLFW_KEY_F3},
    {261, GLFW_KEY_F4},
    {262, GLFW_KEY_F5},
    {263, GLFW_KEY_F6},
    {264, GLFW_KEY_F7},
    {265, GLFW_KEY_F8},
    {266, GLFW_KEY_F9},
    {267, GLFW_KEY_F10},
    {268, GLFW_KEY_F11},
    {269, GLFW_KEY_F12},
    {283, GLFW_KEY_UP},
    {284, GLFW_KEY_DOWN},
    {285, GLFW_KEY_LEFT},
    {286, GLFW_KEY_RIGHT},
    {287, GLFW_KEY_LEFT_SHIFT},
    {288, GLFW_KEY_RIGHT_SHIFT},
    {289, GLFW_KEY_LEFT_CONTROL},
    {290, GLFW_KEY_RIGHT_CONTROL},
    {297, GLFW_KEY_DELETE},
    {299, GLFW_KEY_PAGE_DOWN},
    {322, GLFW_KEY_PAUSE},
};

TEST(KeyCodes, EveryGameKeyTranslatesBothWays) {
  for (const auto& [gameKey, glfwKey] : kGameKeys) {
    // Braces can turn an int that has no named constant into a Key, so the table may hold bare
    // codes. Letters and digits have the same code on both sides; the others differ, as Escape,
    // which goes from 257 to GLFW's 256 and back.
    EXPECT_EQ(key::toGlfw3(Key{gameKey}), glfwKey) << "game key " << gameKey;
    EXPECT_EQ(static_cast<int>(key::fromGlfw3(glfwKey)), gameKey) << "game key " << gameKey;
  }
}

// The numbers are written out instead of being taken from the table, so renumbering the enum fails
// here even if the translation is changed along with it.
TEST(KeyCodes, NamedConstantsKeepTheirCodes) {
  EXPECT_EQ(static_cast<int>(Key::Esc), 257);
  EXPECT_EQ(static_cast<int>(Key::F1), 258);
  EXPECT_EQ(static_cast<int>(Key::F12), 269);
  EXPECT_EQ(static_cast<int>(Key::Up), 283);
  EXPECT_EQ(static_cast<int>(Key::Right), 286);
  EXPECT_EQ(static_cast<int>(Key::LeftShift), 287);
  EXPECT_EQ(static_cast<int>(Key::RightCtrl), 290);
  EXPECT_EQ(static_cast<int>(Key::Delete), 297);
  EXPECT_EQ(static_cast<int>(Key::PageDown), 299);
  EXPECT_EQ(static_cast<int>(Key::Pause), 322);
  EXPECT_EQ(static_cast<int>(Key::A), 'A');
  EXPECT_EQ(static_cast<int>(Key::Z), 'Z');
  EXPECT_EQ(static_cast<int>(Key::Digit0), '0');
  EXPECT_EQ(static_cast<int>(Key::Digit9), '9');
}

// Covers both directions: 5000 is a game code without a key, and Print Screen is a real GLFW key
// that the game has no code for. GLFW's unknown key is -1, so it must not be used as an index.
TEST(KeyCodes, UnknownCodesStayUnknown) {
  EXPECT_EQ(key::toGlfw3(Key{5000}), GLFW_KEY_UNKNOWN);
  EXPECT_EQ(key::toGlfw3(Key::Unknown), GLFW_KEY_UNKNOWN);
  EXPECT_EQ(key::fromGlfw3(GLFW_KEY_UNKNOWN), Key::Unknown);
  EXPECT_EQ(key::fromGlfw3(GLFW_KEY_PRINT_SCREEN), Key::Unknown);
}

// The callback is a plain function and cannot capture anything, so its events go into a global,
// which a test must clear before use.
std::vector<std::pair<Key, KeyAction>> g_events;
void recordKey(Key gameKey, KeyAction action) { g_events.emplace_back(gameKey, action); }

TEST(SimulatedKeys, HeldUntilReleasedAndReportedOncePerPress) {
  g_events.clear();
  glfw2::setKeyCallback(recordKey);
  EXPECT_FALSE(glfw2::readInput().isHeld(Key::H));
  glfw2::simulateKey(Key::H, KeyAction::Press);
  // A second press without a release between them changes nothing, so the expected list holds a
  // single press.
  glfw2::simulateKey(Key::H, KeyAction::Press);
  const InputSnapshot held = glfw2::readInput();
  EXPECT_TRUE(held.isHeld(Key::H));
  EXPECT_FALSE(held.isHeld(Key::J));
  // Reading does not use up a key that is still down.
  EXPECT_TRUE(glfw2::readInput().isHeld(Key::H));
  glfw2::simulateKey(Key::H, KeyAction::Release);
  EXPECT_FALSE(glfw2::readInput().isHeld(Key::H));
  // Removes the callback, so keys simulated by later tests are not recorded.
  glfw2::setKeyCallback(nullptr);
  const std::vector<std::pair<Key, KeyAction>> expected = {{Key::H, KeyAction::Press}, {Key::H, KeyAction::Release}};
  EXPECT_EQ(g_events, expected);
}

struct ReadCase : testsupport::NamedCase {
  // P press, R release, D drop the taps, | read the input (one frame).
  const char* events;
  // Per read: 1 when the key reads as held.
  const char* held;
};

class InputReads : public testing::TestWithParam<ReadCase> {};

// A key counts for every frame in which it was down at any moment since the
// frame before, and for no other.
TEST_P(InputReads, HoldAKeyForEveryFrameItWasDownIn) {
  const ReadCase& c = GetParam();
  // Removes a tap left over from an earlier case, but does not release a key that is down. Each
  // sequence therefore has to end with H released, as all those below do.
  glfw2::dropTaps();
  std::string held;
  for (const char* event = c.events; *event; ++event) {
    switch (*event) {
      case 'P': glfw2::simulateKey(Key::H, KeyAction::Press); break;
      case 'R': glfw2::simulateKey(Key::H, KeyAction::Release); break;
      case 'D': glfw2::dropTaps(); break;
      // Any character other than P, R and D counts as a read and adds one digit, so the expected
      // string is as long as the number of bars.
      default: held += glfw2::readInput().isHeld(Key::H) ? '1' : '0'; break;
    }
  }
  EXPECT_EQ(held, c.held);
}

// In "|PR||" the first read finds nothing, the second reports the tap although the key is already
// up, and the third finds it used up: 010. In "P|R||" the first read has already seen the press,
// so the release adds no further frame. A drop discards a finished tap but keeps a key that is
// still down.
INSTANTIATE_TEST_SUITE_P(Sequences, InputReads,
                         testing::Values(ReadCase{"tapBetweenTwoFrames", "|PR||", "010"},
                                         ReadCase{"releasedKey", "P|R||", "100"},
                                         ReadCase{"tapAgainWhileHeld", "P|RP|R|", "110"},
                                         ReadCase{"droppedTap", "PRD||", "00"},
                                         ReadCase{"heldKeyOutlivesTheDrop", "PD|R|", "10"}),
                         testing::PrintToStringParamName());

TEST(Joystick, AbsentJoystickReadsAsNothing) {
  ASSERT_TRUE(glfwInit());
  // 15 is the last joystick number GLFW accepts, so this is a valid query for a device that is
  // presumed not to be plugged in; the -1 below lies outside the range.
  constexpr int kNoSuchJoystick = 15;
  EXPECT_EQ(glfw2::getJoystickParam(kNoSuchJoystick, glfw2::JoystickParam::Present), 0);
  EXPECT_EQ(glfw2::getJoystickParam(-1, glfw2::JoystickParam::Buttons), 0);
  // Each buffer has one more element than the read is told of, which stays.
  float pos[3] = {7.0f, 7.0f, 7.0f};
  // The buffers start with non-zero values, so the zeros expected below prove that the read
  // cleared them even though it returned 0.
  unsigned char buttons[7] = {1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(glfw2::getJoystickPos(kNoSuchJoystick, pos, 2), 0);
  EXPECT_EQ(glfw2::getJoystickButtons(kNoSuchJoystick, buttons, 6), 0);
  EXPECT_EQ(pos[0], 0.0f);
  EXPECT_EQ(pos[1], 0.0f);
  EXPECT_EQ(pos[2], 7.0f) << "written beyond the count";
  for (int i = 0; i < 6; ++i) EXPECT_EQ(buttons[i], 0);
  EXPECT_EQ(buttons[6], 1) << "written beyond the count";
  // Balances the glfwInit above, which the joystick queries need.
  glfwTerminate();
}

}  // namespace
