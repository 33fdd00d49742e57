#include "desktop/FrameDrawer.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "desktop/Gl.h"
#include "desktop/ParticleView.h"
#include "desktop/Window.h"
#include "engine/hub/Engine.h"

namespace hearth::desktop {

namespace {

double MsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Mesa's software rasterisers draw with the CPU: a smaller shadow map and no
// edge smoothing there keep the frame within its budget.
bool IsSoftwareRenderer() {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

#if !defined(__EMSCRIPTEN__)
// The UI's font atlas as a one-byte texture read as white with the letters'
// coverage as alpha (a quarter of the RGBA copy the back end makes, in our
// memory and in the driver's). ImGui's back end makes its own RGBA texture
// when it sets up: it does that on a tiny atlas, which is then dropped, so
// the full atlas is never widened to RGBA. (WebGL has no swizzles: the page
// keeps the back end's texture.)
unsigned UploadFontAtlasAsAlpha() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* fonts = io.Fonts;
  ImFontAtlas tiny;
  io.Fonts = &tiny;
  ImGui_ImplOpenGL3_CreateDeviceObjects();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  io.Fonts = fonts;
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
  fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)));
  fonts->ClearTexData();  // the texture holds it now
  return texture;
}
#endif

}  // namespace

FrameDrawer::FrameDrawer(const AssetFolders& folders)
    : folders_(folders), pictures_(folders), scene_(pictures_), ui_renderer_(pictures_, fonts_) {}

FrameDrawer::~FrameDrawer() {
  if (fontTexture_) {
    glDeleteTextures(1, &fontTexture_);
    ImGui::GetIO().Fonts->SetTexID(nullptr);
  }
  if (backendsUp_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  if (imgui_) ImGui::DestroyContext(imgui_);
}

void FrameDrawer::Prepare(const std::unordered_set<std::string>* pictures) {
  if (prepared_) return;
  prepared_ = true;
  IMGUI_CHECKVERSION();
  imgui_ = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing written outside the data folder
  io.LogFilename = nullptr;
  fonts_.Load(folders_, HEARTH_DEFAULT_FONT);
  // The atlas is built now rather than at the first frame's font upload.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&pixels, &w, &h);
  // The font files (several times one file, merged into each size) are
  // needed only to build it.
  io.Fonts->ClearInputData();
  pictures_.DecodeAhead(pictures);
}

bool FrameDrawer::Init(Window& window, const LightDef& light, std::string& error) {
  window_ = &window;
  Prepare();
  if (!ImGui_ImplSDL2_InitForOpenGL(window.GetSdlWindow(), window.GetGlContext()) ||
      !ImGui_ImplOpenGL3_Init(kUiShaderVersion)) {
    error = "cannot start the UI drawing (Dear ImGui back ends)";
    return false;
  }
  backendsUp_ = true;
#if !defined(__EMSCRIPTEN__)
  fontTexture_ = UploadFontAtlasAsAlpha();
#endif
  LightDef def = light;
  if (IsSoftwareRenderer()) {
    def.shadowMapSize = std::min(def.shadowMapSize, 1024);
    def.smoothEdges = def.smoothEdges && def.smoothOnSoftware;
  }
  return scene_.Init(def, error);
}

void FrameDrawer::BeginFrame() {
  frameCpuStart_ = ThreadCpuMs();
  ImGui_ImplOpenGL3_NewFrame();
  ImGuiIO& fontsIo = ImGui::GetIO();
  if (fontsIo.Fonts->IsBuilt() && fontsIo.Fonts->TexPixelsAlpha8)
    fontsIo.Fonts->ClearTexData();  // uploaded by the first NewFrame: the copies here are spare
  ImGui_ImplSDL2_NewFrame();
  // Everything is drawn in drawable pixels, high-DPI screens included.
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize =
      ImVec2(static_cast<float>(window_->GetWidth()), static_cast<float>(window_->GetHeight()));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  ImGui::NewFrame();
}

void FrameDrawer::DrawWorld(Engine& engine, UiPointers& pointers) {
  const int width = window_->GetWidth(), height = window_->GetHeight();
  auto start = std::chrono::steady_clock::now();
  view_ = scene_.Draw(engine, width, height);
  timings_.worldMs = MsSince(start);
  start = std::chrono::steady_clock::now();
  ui_ = ui_renderer_.Draw(engine, ImGui::GetBackgroundDrawList(), static_cast<float>(width),
                          static_cast<float>(height), pointers);
  // The moments' sparkles and confetti, over the view and its panels.
  DrawParticles(engine, ImGui::GetBackgroundDrawList(), view_.hasCamera ? &view_.viewProj : nullptr,
                {static_cast<float>(width), static_cast<float>(height)});
  timings_.uiMs = MsSince(start);
}

ImDrawList* FrameDrawer::GetOverlayList() const {
  return ImGui::GetForegroundDrawList();
}

void FrameDrawer::EndFrame() {
  const auto start = std::chrono::steady_clock::now();
  ImGui::Render();
  glViewport(0, 0, window_->GetWidth(), window_->GetHeight());
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  timings_.submitMs = MsSince(start);
  timings_.cpuMs = ThreadCpuMs() - frameCpuStart_;
}

}  // namespace hearth::desktop
