#include "desktop/PictureRender.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>


#include "desktop/OffscreenGl.h"
#include "desktop/Pictures.h"
#include "desktop/SceneRenderer.h"
#include "engine/animation/Face.h"
#include "engine/assets/AssetFolders.h"
#include "engine/hub/EngineTypes.h"
#include "engine/hub/Engine.h"
#include "engine/render/Model.h"
#include "engine/render/Render.h"

namespace fs = std::filesystem;

namespace hearth::desktop {

namespace {

// Levels run from 0 to 19. Both the drawing loop and RenderedPictureNames count with this, so the
// names listed match the files written.
constexpr int kLevels = 20;
// Level selection shows a level's picture on a square button and in a wider
// preview: a shape between the two.
constexpr int kLevelWidth = 448, kLevelHeight = 400;
constexpr int kPortraitSize = 256;
// The fixed step given to the engine for each frame, independent of how long drawing really takes.
constexpr float kFrameSeconds = 1.0f / 60.0f;

// One portrait to draw: `name` is the file name without its extension, `model` the key given to
// FindModel, and `background` the camera's clear colour.
struct Portrait {
  const char* name;
  const char* model;
  glm::vec4 background;
};

const Portrait kPortraits[] = {
    {"portrait_mum", "family/mother", {0.93f, 0.71f, 0.74f, 1}},
    {"portrait_dad", "family/father", {0.62f, 0.76f, 0.93f, 1}},
    {"portrait_son", "family/son", {0.70f, 0.88f, 0.66f, 1}},
    {"portrait_daughter", "family/daughter", {0.98f, 0.84f, 0.56f, 1}},
    {"portrait_waiter", "people/waiter", {0.80f, 0.74f, 0.90f, 1}},
};

// A framebuffer of `width` x `height` to draw a picture into and read it back.
class PictureTarget {
 public:
  // Needs a current context. The target has a colour buffer and no depth buffer of its own.
  // Completeness is recorded rather than reported, so callers must ask IsComplete before drawing.
  PictureTarget(int width, int height) : width_(width), height_(height) {
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  ~PictureTarget() {
    glDeleteFramebuffers(1, &fbo_);
    glDeleteRenderbuffers(1, &color_);
  }
  PictureTarget(const PictureTarget&) = delete;
  PictureTarget& operator=(const PictureTarget&) = delete;

  bool IsComplete() const { return complete_; }
  GLuint GetFbo() const { return fbo_; }

  // What was drawn, as a PNG file's bytes (rows top first).
  std::string ReadPng() const {
    std::vector<unsigned char> pixels(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    // Rows are packed without padding, as the size of `pixels` assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    const size_t row = static_cast<size_t>(width_) * 4;
    // Blending can leave any alpha in the buffer; forcing it to 255 keeps the background from
    // showing through in the PNG.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // opaque throughout
    std::string png;
    // OpenGL hands over the bottom row first, while a PNG starts at the top. The writer is
    // therefore given the last row and a negative stride, and walks backwards. At 448 x 400 a row
    // is 1792 bytes, so it starts at byte 1792 * 399 = 715008 and steps by -1792.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
          static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                     static_cast<size_t>(size));
        },
        &png, width_, height_, 4, pixels.data() + row * (height_ - 1), -static_cast<int>(row));
    return png;
  }

 private:
  int width_, height_;
  GLuint fbo_ = 0, color_ = 0;
  bool complete_ = false;
};

// A level's picture is taken from the framing content gives it: the object
// /Views/Pictures/Level<N> (in a group that play leaves off), a camera that
// looks at its child "Subject", the place and the people of the level's first
// objective. Shown as the one drawn camera, for a frame so the roof cuts away
// over an indoor subject (the framing carries the film camera's tag). False
// when the level has no framing: the picture is then its start view.
bool ShowFraming(Engine& engine, int level) {
  GameObject* framing = engine.Find("/Views/Pictures/Level" + std::to_string(level));
  if (!framing || !framing->GetParent()) return false;
  for (GameObject* other : framing->GetParent()->GetChildren()) other->SetActive(other == framing);
  framing->GetParent()->SetActive(true);
  if (const GameObject* subject = framing->FindChild("Subject"))
    framing->GetTransform().LookAt(subject->GetTransform().GetPosition());
  engine.RunFrame(kFrameSeconds);
  return true;
}

// The level pictures: the gameplay scene loaded at each level in turn.
int RenderLevels(const PictureRenderOptions& options, SceneRenderer& renderer,
                 std::ostream& err) {
  EngineConfig config;
  config.contentRoot = options.content;
  config.logToStderr = false;
  Engine engine(config);
  InstallEngineSystems(engine);
  PictureTarget target(kLevelWidth, kLevelHeight);
  if (!target.IsComplete()) {
    err << "hearth render-pictures: the driver cannot draw into a " << kLevelWidth << "x"
        << kLevelHeight << " picture\n";
    return 1;
  }
  const int frames = static_cast<int>(options.startSeconds / kFrameSeconds + 0.5);
  int failures = 0;
  for (int level = 0; level < kLevels; ++level) {
    const std::string name = "level" + std::to_string(level);
    engine.GetSettings().SetInt("Level", level);
    const int errorsBefore = engine.GetContentErrorCount();
    if (!engine.LoadSceneNow("Gameplay")) {
      err << "hearth render-pictures: " << name << ": the gameplay scene could not be loaded\n";
      ++failures;
      continue;
    }
    for (int f = 0; f < frames; ++f) engine.RunFrame(kFrameSeconds);
    if (engine.GetContentErrorCount() != errorsBefore)
      err << "hearth render-pictures: " << name << ": the level reported content errors "
          << "(hearth run --headless --scene Gameplay --set Level=" << level << " shows them)\n";
    if (!ShowFraming(engine, level))
      err << "hearth render-pictures: " << name << ": no framing of its own (/Views/Pictures/Level"
          << level << "): the picture is the start view\n";
    const ViewStats stats = renderer.Draw(engine, kLevelWidth, kLevelHeight, target.GetFbo());
    if (!stats.hasCamera) {
      err << "hearth render-pictures: " << name << ": no camera shows the level\n";
      ++failures;
      continue;
    }
    if (!WriteAssetIfChanged(options.out / "pictures" / (name + ".png"), target.ReadPng())) {
      err << "hearth render-pictures: cannot write " << name << ".png in " << options.out.string()
          << "\n";
      ++failures;
    }
  }
  return failures;
}

// The portraits: each model alone, head and shoulders, before its colour.
int RenderPortraits(const PictureRenderOptions& options, SceneRenderer& renderer,
                    std::ostream& err) {
  PictureTarget target(kPortraitSize, kPortraitSize);
  if (!target.IsComplete()) {
    err << "hearth render-pictures: the driver cannot draw into a portrait\n";
    return 1;
  }
  int failures = 0;
  for (const Portrait& p : kPortraits) {
    const Model* model = FindModel(p.model);
    if (!model) {
      err << "hearth render-pictures: " << p.name << ": there is no model " << p.model << "\n";
      ++failures;
      continue;
    }
    EngineConfig config;
    config.logToStderr = false;
    Engine engine(config);
    InstallEngineSystems(engine);
    GameObject& person = engine.CreateObject("Person");
    person.AddComponent<MeshRenderer>()->model = p.model;
    person.AddComponent<Face>()->SetExpression(Expression::Smile);  // a friendly face to talk to
    // The head: just below the eyes (a child's head is a bigger share of them).
    const float height = model->build.height;
    const int eyes = model->FindJoint("eyeL");
    const float eyeHeight =
        eyes >= 0 ? model->joints[static_cast<size_t>(eyes)].rest.y : height * 0.92f;
    const glm::vec3 face(0.0f, eyeHeight - 0.03f * height / 1.7f, 0.0f);
    GameObject& view = engine.CreateObject("Camera");
    Camera* camera = view.AddComponent<Camera>();
    camera->fieldOfView = 30.0f;
    camera->background = p.background;
    view.GetTransform().SetPosition(face + glm::vec3(0.22f, 0.06f, 0.8f) * (height / 1.7f));
    view.GetTransform().LookAt(face - glm::vec3(0.0f, 0.04f * height / 1.7f, 0.0f));
    engine.RunFrame(kFrameSeconds);
    renderer.Draw(engine, kPortraitSize, kPortraitSize, target.GetFbo());
    if (!WriteAssetIfChanged(options.out / "pictures" / (std::string(p.name) + ".png"),
                        target.ReadPng())) {
      err << "hearth render-pictures: cannot write " << p.name << ".png\n";
      ++failures;
    }
  }
  return failures;
}

}  // namespace

// File names without ".png", levels first and then portraits: 20 + 5 = 25 entries. It needs no
// OpenGL context and does not look at which files exist.
std::vector<std::string> RenderedPictureNames() {
  std::vector<std::string> names;
  for (int level = 0; level < kLevels; ++level) names.push_back("level" + std::to_string(level));
  for (const Portrait& p : kPortraits) names.emplace_back(p.name);
  return names;
}

// `gl` is declared first and so destroyed last, which keeps the context current while the
// renderers and pictures declared after it are torn down. Returns 0 when every picture was
// written, else 1, however many failed.
int RenderPictures(const PictureRenderOptions& options, std::ostream& err) {
  OffscreenGl gl;
  std::string error;
  if (!gl.Open(error)) {
    err << "hearth render-pictures: " << error << "\n";
    return 1;
  }
  Pictures pictures(AssetFolders({options.content, options.assets}));
  // Pictures are made once: the finest shadows. Levels are lit as in play;
  // portraits from in front, over the viewer's shoulder.
  LightDef levelLight;
  // Set before the copy below, so the portrait light gets the same shadow size and differs in
  // direction alone.
  levelLight.shadowMapSize = 2048;
  LightDef portraitLight = levelLight;
  portraitLight.direction = {0.45f, -0.55f, -0.7f};
  SceneRenderer levels(pictures), portraits(pictures);
  if (!levels.Init(levelLight, error) || !portraits.Init(portraitLight, error)) {
    err << "hearth render-pictures: " << error << "\n";
    return 1;
  }
  const int failures =
      RenderPortraits(options, portraits, err) + RenderLevels(options, levels, err);
  glFinish();
  return failures ? 1 : 0;
}

}  // namespace hearth::desktop
