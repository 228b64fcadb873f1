#include "core/Game.h"
#include "physics/Match.h"
#include "physics/PhysicsWorld.h"
#include "physics/Projectile.h"
#include "physics/Rocket.h"
#include "physics/Ship.h"
#include "scene/PowerUp.h"
#include "support/GlTest.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

// A match of the test's own: it keeps what the ships and shots tell it as
// lines of a log, owns the shots fired in it and places a respawned ship
// where the test says.
class FakeMatch : public Match {
 public:
  const std::list<Ship*>& ships() const override { return shipList; }
  const PowerUp* powerUp() const override { return currentPowerUp; }
  void fired(Projectile* projectile) override {
    log.push_back("fired projectile");
    projectiles.emplace_back(projectile);
  }
  void fired(Rocket* rocket) override {
    log.push_back("fired rocket");
    rockets.emplace_back(rocket);
  }
  void expired(Projectile*) override { log.push_back("expired projectile"); }
  void expired(Rocket*) override { log.push_back("expired rocket"); }
  void died(Ship* ship) override {
    log.push_back("died " + ship->getName());
    deathPlaces.push_back(ship->getPosition());
  }
  void respawn(Ship* ship) override {
    log.push_back("respawn " + ship->getName());
    ship->resetState();
    ship->setPosition(respawnPlace);
  }
  void collected(Ship* ship, PowerUpType type) override {
    log.push_back("collected " + ship->getName() + " " + std::to_string(static_cast<int>(type)));
  }

  std::list<Ship*> shipList;
  const PowerUp* currentPowerUp = nullptr;
  glm::vec3 respawnPlace{50.0f, 50.0f, 50.0f};
  std::vector<std::string> log;
  std::vector<glm::vec3> deathPlaces;
  std::vector<std::unique_ptr<Projectile>> projectiles;
  std::vector<std::unique_ptr<Rocket>> rockets;
};

// Two ships in a physics world and a fake match, with no Game, Hud or sound:
// the shooter at the origin with its nose along +y, the target ahead of it
// (meshes need the GL context the matchless tests open).
class ShipInAFakeMatch : public MatchlessGlTest {
 protected:
  void SetUp() override {
    ASSERT_FALSE(Game::exists());
    shooter = std::make_unique<Ship>(world, match, "Shooter");
    target = std::make_unique<Ship>(world, match, "Target");
    match.shipList = {shooter.get(), target.get()};
    target->setPosition(0.0f, 3.5f, 0.0f);
  }
  void TearDown() override { EXPECT_FALSE(Game::exists()); }

  PhysicsWorld world;
  FakeMatch match;
  std::unique_ptr<Ship> shooter;
  std::unique_ptr<Ship> target;
};

// A bolt takes a tenth of the target's health each update it stays within
// reach; the hit that takes it below zero reports the death where the ship
// was, then asks for the respawn, and the match decides where.
TEST_F(ShipInAFakeMatch, LaserHitsKillAndTheShipAsksToRespawn) {
  shooter->fireProjectile(0.2f);
  ASSERT_EQ(match.log, std::vector<std::string>{"fired projectile"});
  Projectile& bolt = *match.projectiles.front();
  EXPECT_EQ(bolt.getOwner(), shooter.get());

  testing::internal::CaptureStdout();
  bolt.update(0.0f);
  EXPECT_NEAR(target->getHealth(), 0.9f, 1e-5f);
  EXPECT_EQ(shooter->getHealth(), 1.0f);
  for (int hit = 2; hit <= 9; ++hit) bolt.update(0.0f);
  EXPECT_EQ(target->getDeaths(), 0);
  bolt.update(0.0f);
  const std::string out = testing::internal::GetCapturedStdout();

  EXPECT_NE(out.find("Ship Target is dead now..\n"), std::string::npos) << out;
  EXPECT_EQ(match.log, (std::vector<std::string>{"fired projectile", "died Target", "respawn Target"}));
  ASSERT_EQ(match.deathPlaces.size(), 1u);
  EXPECT_EQ(match.deathPlaces.front(), glm::vec3(0.0f, 3.5f, 0.0f));
  EXPECT_EQ(target->getDeaths(), 1);
  EXPECT_EQ(target->getHealth(), 1.0f);
  EXPECT_EQ(target->getPosition(), match.respawnPlace);
}

// A rocket homes on the match's other ship, explodes on it and reports its
// end; a bolt that hits nothing reports its end after ten seconds.
TEST_F(ShipInAFakeMatch, ShotsReportTheirEndToTheMatch) {
  shooter->fireRocket(1.1f);
  shooter->fireProjectile(0.2f);
  ASSERT_EQ(match.rockets.size(), 1u);
  ASSERT_EQ(match.projectiles.size(), 1u);
  target->setPosition(50.0f, -50.0f, 50.0f);
  match.projectiles.front()->update(10.0f);
  match.projectiles.front()->update(0.01f);

  target->setPosition(match.rockets.front()->getPosition() + glm::vec3(0.0f, 1.0f, 0.0f));
  testing::internal::CaptureStdout();
  match.rockets.front()->update(0.01f);
  testing::internal::GetCapturedStdout();
  EXPECT_NEAR(target->getHealth(), 0.7f, 1e-5f);
  EXPECT_EQ(match.log,
            (std::vector<std::string>{"fired rocket", "fired projectile", "expired projectile", "expired rocket"}));
  EXPECT_EQ(shooter->getRockets(), 9);
}

// A ship close to the match's power-up takes what it gives and tells the
// match, which decides what follows; without a power-up nothing happens.
// The power-up stands at the origin, on the shooter.
TEST_F(ShipInAFakeMatch, CollectingAPowerUpIsReported) {
  shooter->update(0.0f);
  EXPECT_TRUE(match.log.empty());
  const PowerUp rocketPlus(PowerUpType::RocketPlus);
  match.currentPowerUp = &rocketPlus;
  shooter->update(0.0f);
  EXPECT_EQ(shooter->getRockets(), 11);
  EXPECT_EQ(match.log, std::vector<std::string>{"collected Shooter 0"});
}

}  // namespace
