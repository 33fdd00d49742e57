// A small world for the task zones, built in code: flat ground, a level
// controller (switched off, so only the operations the zones call run), the
// four family members with walkers, their seated figures in the car, the car
// with its body, drive controller and dashboard, and the fade and outcome
// panels the controller's sequences show.
#pragma once

#include <iostream>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/hub/Engine.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "engine/services/Minimap.h"
#include "engine/services/Vehicle.h"
#include "engine/ui/Widgets.h"
#include "scripts/family/NavMeshTest.h"
#include "scripts/level/GameManager.h"
#include "scripts/level/SidePlayers.h"
#include "scripts/player/PlayerControl.h"
#include "scripts/tasks/CarPlayer.h"
#include "tests/support/TestEngine.h"

namespace hearth::test {

class TaskWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    PlayerControl::stopControls = false;
    GameObject& ground = engine->CreateObject("Ground");
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>()->size = {200, 1, 200};

    GameObject& gmObject = engine->CreateObject("GameManager");
    gm = gmObject.AddComponent<GameManager>();
    gm->SetEnabled(false);  // no scene start: the zones call its operations
    gm->Father = Member("Father", {-3, 0, 0});
    gm->Mother = Member("Mother", {-4, 0, 0});
    gm->Son = Member("Son", {-5, 0, 0});
    gm->Daughter = Member("Daughter", {-6, 0, 0});

    GameObject& refs = engine->CreateObject("References");
    seats = refs.AddComponent<SidePlayers>();
    seats->CarFather = Hidden("CarFather");
    seats->CarMother = Hidden("CarMother");
    seats->CarSon = Hidden("CarSon");
    seats->CarDaughter = Hidden("CarDaughter");
    gm->References = Ref<GameObject>(refs);

    GameObject& dash = engine->CreateObject("DriveCanvas");
    dashboard = dash.AddComponent<Canvas>();
    dashboard->SetEnabled(false);
    gm->DriveCanvas = Ref<Canvas>(dashboard);

    car = &engine->CreateObject("Car");
    car->GetTransform().SetPosition({10, 0.7f, 0});
    car->AddComponent<BoxCollider>()->size = {1.9f, 1.2f, 4.3f};
    body = car->AddComponent<Rigidbody>();
    body->SetMass(1200);
    body->SetDrag(0.05f);
    body->SetKinematic(true);
    body->SetFreezeRotation(true);
    drive = car->AddComponent<VehicleController>();
    drive->SetEnabled(false);
    drive->dashboard = Ref<Canvas>(dashboard);
    carPlayer = car->AddComponent<CarPlayer>();
    GameObject& sit = engine->CreateObject("SitPlayer", car);
    sit.AddComponent<MinimapMarker>();
    carPlayer->SitPlayer = Ref<GameObject>(sit);
    gm->Car = Ref<GameObject>(*car);
    GameObject& bodyShape = engine->CreateObject("Body", car);
    paint = bodyShape.AddComponent<MeshRenderer>();
    for (const char* m : {"Chassis", "Glass", "Chrome", "Tyre", "Lights", "Seats", "Paint"})
      paint->materials.push_back({.name = m});
    gm->CarBody = Ref<GameObject>(bodyShape);

    gm->MainCamera = Shown("MainCamera");
    gm->CarCamera = Hidden("CarCamera");
    gm->SuccessFailCam = Hidden("SuccessFailCam");
    gm->CarInButton = Shown("CarInButton");
    gm->PlayModeGUI = {Shown("TopBar")};
    gm->CarGUI = {Hidden("DrivingControls")};
    gm->Win = Hidden("Win");
    gm->Loose = Hidden("Loose");
    GameObject& popup = *Hidden("PopupCanvas");
    gm->PopupCanvas = Ref<Canvas>(popup.AddComponent<Canvas>());
    GameObject& fade = engine->CreateObject("Fade");
    fade.AddComponent<CanvasGroup>();
    gm->f_Image = Ref<Image>(fade.AddComponent<Image>());
    fade.SetActive(false);

    GameObject& map = engine->CreateObject("Map");
    minimap = map.AddComponent<Minimap>();
    gm->Map = Ref<GameObject>(map);

    GameObject& slider = engine->CreateObject("WalkSlider");
    slider.AddComponent<Scrollbar>();
    control = slider.AddComponent<PlayerControl>();
    control->SetEnabled(false);  // only its CurrentPlayer is read here
    gm->PlayerControl = Ref<GameObject>(slider);
  }

  // A failed case shows the content errors it met.
  void TearDown() override {
    if (HasFailure())
      for (const std::string& line : engine.Lines("content_error")) std::cerr << line << '\n';
  }

  // A family member standing at `at`: a mover, a state machine with "walk"
  // and "run", and a walker that is off.
  Ref<GameObject> Member(const std::string& name, glm::vec3 at) {
    GameObject& m = engine->CreateObject(name);
    m.SetTag("OtherPlayers");
    m.GetTransform().SetPosition(at);
    m.AddComponent<CharacterController>();
    auto* anim = m.AddComponent<Animator>();
    anim->parameters = {{.name = "walk"}, {.name = "run"}, {.name = "back"}};
    anim->states = {{.name = "idle"}, {.name = "walk"}, {.name = "run"}, {.name = "kick", .loop = false}};
    anim->Rebuild();
    m.AddComponent<NavMeshAgent>()->SetEnabled(false);
    m.AddComponent<NavMeshTest>()->SetEnabled(false);
    return Ref<GameObject>(m);
  }
  Ref<GameObject> Shown(const std::string& name) { return Ref<GameObject>(engine->CreateObject(name)); }
  Ref<GameObject> Hidden(const std::string& name) {
    GameObject& o = engine->CreateObject(name);
    o.SetActive(false);
    return Ref<GameObject>(o);
  }
  // The member the player controls: tag "Player", the controls' CurrentPlayer.
  void Control(const Ref<GameObject>& member) {
    member->SetTag("Player");
    control->CurrentPlayer = member;
  }
  // A trigger volume of `size` at `at`, carrying the zone script T.
  template <class T>
  T& Zone(const std::string& name, glm::vec3 at, glm::vec3 size = {4, 3, 6}) {
    GameObject& z = engine->CreateObject(name);
    z.GetTransform().SetPosition(at);
    auto* box = z.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = size;
    return *z.AddComponent<T>();
  }
  // The car as driven: released, tagged "Player".
  void DriveCar() {
    car->SetTag("Player");
    body->SetKinematic(false);
    drive->SetEnabled(true);
    dashboard->SetEnabled(true);
  }
  double Now() { return engine->GetClock().time; }
  // Content errors reported while a component of `type` ran.
  int ErrorsIn(const std::string& type) {
    int n = 0;
    for (const std::string& line : engine.Lines("content_error"))
      if (line.find("(in " + type + " ") != std::string::npos) ++n;
    return n;
  }
  // Runs frames until `done` holds; returns the game time then, or -1 after
  // `limit` seconds of frames (game time stands still once a panel pauses).
  template <class F>
  double TimeWhen(F done, double limit = 30.0) {
    for (int frames = static_cast<int>(limit * 60); frames > 0; --frames) {
      engine.Frame();
      if (done()) return Now();
    }
    return -1.0;
  }

  TestEngine engine;
  GameManager* gm = nullptr;
  SidePlayers* seats = nullptr;
  Canvas* dashboard = nullptr;
  GameObject* car = nullptr;
  Rigidbody* body = nullptr;
  VehicleController* drive = nullptr;
  CarPlayer* carPlayer = nullptr;
  MeshRenderer* paint = nullptr;
  PlayerControl* control = nullptr;
  Minimap* minimap = nullptr;
};

}  // namespace hearth::test
