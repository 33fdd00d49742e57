#include "desktop/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <glm/common.hpp>

#include "desktop/Dashboard.h"
#include "desktop/DrawHelpers.h"
#include "desktop/FontFiles.h"
#include "desktop/MinimapView.h"
#include "engine/hub/Engine.h"
#include "engine/services/Minimap.h"
#include "engine/services/Vehicle.h"
#include "engine/ui/ModalPanel.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/Widgets.h"
#include "engine/settings/PlayerSettings.h"

namespace hearth::desktop {

namespace {

constexpr float kPi = 3.14159265358979f;
// Unity-like button looks: pressed and switched-off buttons are tinted.
constexpr glm::vec4 kPressedTint{0.78f, 0.78f, 0.78f, 1.0f};
constexpr glm::vec4 kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
// A button pressed goes down this far (reference pixels) onto its lip, a
// darker edge a plain button shows under its face while it is up.
constexpr float kPressDepth = 4.0f;
constexpr glm::vec4 kLipShade{0.55f, 0.55f, 0.58f, 1.0f};

UiRect Moved(const UiRect& r, glm::vec2 by) {
  return {r.min + by, r.max + by};
}
// The outline and stripes of a picture the content does not have.
constexpr glm::vec4 kMissingPink{0.9f, 0.2f, 0.75f, 1.0f};
constexpr glm::vec4 kMissingShade{0.72f, 0.72f, 0.72f, 1.0f};

// Searches depth first below the object and does not test the object itself. Activity is not
// checked, so an inactive match counts too.
bool HasDescendantNamed(const GameObject& object, std::string_view name) {
  for (const GameObject* child : object.GetChildren())
    if (child->GetName() == name || HasDescendantNamed(*child, name)) return true;
  return false;
}

// Placed by a canvas: a RectTransform with a canvas above (or on) it.
bool IsUiObject(const GameObject& object) {
  // A disabled canvas counts as well, so a minimap under one stays hidden with it instead of
  // moving to the window's corner.
  if (!object.GetComponent<RectTransform>()) return false;
  for (const GameObject* o = &object; o; o = o->GetParent())
    if (o->GetComponent<Canvas>()) return true;
  return false;
}

// Matches anywhere in the text and ignores case, so an alignment such as "MiddleLeft" counts as
// left.
bool Contains(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(),
                        [](char a, char b) { return std::tolower(a) == std::tolower(b); });
  return it != text.end();
}

}  // namespace

// Scales just the alpha channel: a colour with alpha 0.5 and an `alpha` of 0.5 packs as 0.25.
// Clamping lets tints above 1 saturate.
unsigned int PackColor(const glm::vec4& color, float alpha) {
  const glm::vec4 c = glm::clamp(color * glm::vec4(1, 1, 1, alpha), 0.0f, 1.0f);
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a));
}

namespace {
// Text from this size up (window pixels) is written in the bold weight.
constexpr float kBoldFrom = 24.0f;
}  // namespace

// Fails when the main font cannot be added, and then records nothing. The ranges below are static
// because ImGui keeps the pointer until the atlas is built; a local array would be gone by then.
bool UiFonts::Add(const std::string& file, const std::string& merged, float size, bool bold) {
  ImGuiIO& io = ImGui::GetIO();
  // Latin-1, Latin Extended-A, general punctuation (curly quotes, dashes) and currency.
  static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000,
                                    0x206F, 0x20A0, 0x20CF, 0};
  ImFontConfig config;
  // Large letters need no sideways oversampling; it would double their share
  // of the atlas (and of memory, twice: here and in the driver).
  config.OversampleH = size >= 30.0f ? 1 : 2;
  config.OversampleV = 1;
  ImFont* font = io.Fonts->AddFontFromFileTTF(file.c_str(), size, &config, kRanges);
  if (!font) return false;
  if (!merged.empty()) {  // only the letters the first font lacks come from here
    // Merge mode adds glyphs to the font added last, so this call has to follow the main font
    // directly, at the same size.
    ImFontConfig merge = config;
    merge.MergeMode = true;
    io.Fonts->AddFontFromFileTTF(merged.c_str(), size, &merge, kRanges);
  }
  (bold ? bold_ : regular_).emplace_back(size, font);
  return true;
}

bool UiFonts::Load(const AssetFolders& folders, const std::string& systemFallback) {
  const std::string regular = folders.Find("fonts", kUiFontRegular, {".ttf"}).string();
  const std::string bold = folders.Find("fonts", kUiFontBold, {".ttf"}).string();
  std::string fallback = folders.Find("fonts", kUiFontFallback, {".ttf"}).string();
  std::error_code ec;
  // A fallback in the content folders wins over the system's file. The error_code overload makes
  // an unusable path count as absent instead of throwing.
  if (fallback.empty() && std::filesystem::is_regular_file(systemFallback, ec))
    fallback = systemFallback;
  if (!regular.empty() && !bold.empty()) {
    // Sizes go in ascending within each weight, because Pick takes the first one that is large
    // enough. The chain stops at the first failure.
    bool ok = Add(regular, fallback, 15.0f, false) && Add(regular, fallback, 30.0f, false) &&
              Add(bold, fallback, 30.0f, true) && Add(bold, fallback, 60.0f, true);
    if (ok) {
      mainFile_ = bold;
      return true;
    }
    // Forgets a partial success, for example regular loaded but bold not, so that Pick sees just
    // the fallback sizes added below.
    regular_.clear(), bold_.clear();
  }
  std::fprintf(stderr, "hearth: the UI font %s is not in %s; writing with %s\n", kUiFontBold,
               folders.Describe("fonts").c_str(),
               fallback.empty() ? "the built-in font" : fallback.c_str());
  // All three sizes go into the regular list. With the bold list empty, Pick uses that list for
  // large text too.
  if (!fallback.empty())
    for (float size : {15.0f, 30.0f, 60.0f}) Add(fallback, {}, size, false);
  // Empty when there is no fallback either, which means ImGui's own font does the writing.
  mainFile_ = fallback;
  return false;
}

// Accepts a font up to a tenth too small before moving to the next size. Text of 16 pixels needs
// at least 14.4 and gets the 15 font; 17 needs 15.3 and gets 30, scaled down; 24 is bold and gets
// 30. Above the largest size, the last font is scaled up.
ImFont* UiFonts::Pick(float pixels) const {
  const auto& set = !bold_.empty() && pixels >= kBoldFrom ? bold_ : regular_;
  if (set.empty()) return ImGui::GetFont();
  for (const auto& [size, font] : set)
    if (size >= pixels * 0.9f) return font;
  return set.back().second;
}

namespace {

// Wraps `text` at `pixels` into lines no wider than `wrap` (0: no wrapping).
// `cutWord` tells whether a word had to be cut to fit.
std::vector<TextLine> WrapText(ImFont* font, std::string_view text, float pixels, float wrap,
                               bool& cutWord) {
  const float scale = pixels / font->FontSize;
  std::vector<TextLine> lines;
  cutWord = false;
  const char* s = text.data();
  const char* end = text.data() + text.size();
  while (s <= end) {
    const char* paragraphEnd = std::find(s, end, '\n');
    const char* p = s;
    do {
      const char* cut =
          wrap > 1.0f ? font->CalcWordWrapPositionA(scale, p, paragraphEnd, wrap) : paragraphEnd;
      if (cut == p && p < paragraphEnd) ++cut;  // one glyph wider than the box still shows
      // A line that ends inside a word (not at a blank or the paragraph's end).
      if (cut < paragraphEnd && cut > p && *cut != ' ' && cut[-1] != ' ') cutWord = true;
      lines.push_back({static_cast<size_t>(p - text.data()), static_cast<size_t>(cut - text.data())});
      p = cut;
      while (p < paragraphEnd && *p == ' ') ++p;
    } while (p < paragraphEnd);
    s = paragraphEnd + 1;
  }
  return lines;
}

}  // namespace

TextLayout LayOutText(const UiFonts& fonts, std::string_view text, float pixels, glm::vec2 box) {
  TextLayout layout;
  const float smallest = std::max(pixels * kSmallestTextShare, std::min(pixels, 8.0f));
  for (float size = pixels;; size = std::max(smallest, size * 0.92f)) {
    ImFont* font = fonts.Pick(size);
    bool cutWord = false;
    layout.lines = WrapText(font, text, size, box.x, cutWord);
    layout.pixels = size;
    layout.size = {0.0f, kLineSpacing * size * static_cast<float>(layout.lines.size())};
    for (const TextLine& line : layout.lines)
      layout.size.x = std::max(
          layout.size.x,
          font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data() + line.begin, text.data() + line.end).x);
    // The last line needs only its letters' height, not the gap under it.
    const float height = layout.size.y - (kLineSpacing - 1.0f) * size;
    layout.fits = !cutWord && (box.x <= 0.0f || layout.size.x <= box.x + 0.5f) &&
                  (box.y <= 0.0f || height <= box.y + 0.5f);
    if (layout.fits || size <= smallest) return layout;
  }
}

void DrawTextBlock(ImDrawList* list, const UiFonts& fonts, const UiRect& rect,
                   std::string_view text, float pixels, const glm::vec4& color,
                   std::string_view alignment) {
  if (text.empty() || pixels <= 0.5f || color.a <= 0.0f) return;
  // Long words and long translations shrink to fit the box before they spill out of it.
  const TextLayout layout = LayOutText(fonts, text, pixels, rect.Size());
  const float size = layout.pixels;
  ImFont* font = fonts.Pick(size);
  const float lineHeight = size * kLineSpacing;
  float y = rect.Centre().y - lineHeight * static_cast<float>(layout.lines.size()) * 0.5f +
            (lineHeight - size) * 0.5f;
  const ImU32 col = PackColor(color);
  for (const TextLine& line : layout.lines) {
    const char* begin = text.data() + line.begin;
    const char* end = text.data() + line.end;
    const float width = font->CalcTextSizeA(size, FLT_MAX, 0.0f, begin, end).x;
    float x = rect.Centre().x - width * 0.5f;
    if (Contains(alignment, "left")) x = rect.min.x;
    if (Contains(alignment, "right")) x = rect.max.x - width;
    list->AddText(font, size, ImVec2(std::floor(x), std::floor(y)), col, begin, end);
    y += lineHeight;
  }
}

// The value moves the handle along the length it leaves free, so it stays inside the bar. In a bar
// 200 wide with handleSize 0.2 the handle is 40 and the travel 160; value 0.5 puts it from 80 to
// 120. Vertically, value 0 is at the bottom, as y grows downwards.
UiRect GetScrollbarHandleRect(const UiRect& rect, bool vertical, float handleSize, float value) {
  UiRect handle = rect;
  const float length = vertical ? rect.Size().y : rect.Size().x;
  const float size = std::clamp(handleSize, 0.0f, 1.0f) * length;
  const float start = std::clamp(value, 0.0f, 1.0f) * (length - size);
  if (vertical) {
    handle.max.y = rect.max.y - start;
    handle.min.y = handle.max.y - size;
  } else {
    handle.min.x = rect.min.x + start;
    handle.max.x = handle.min.x + size;
  }
  return handle;
}

void UiRenderer::DrawImage(Walk& walk, const Image& image, const UiRect& rect,
                           const glm::vec4& tint) {
  const float fill = image.GetFillAmount();
  if (fill <= 0.0f || tint.a <= 0.0f) return;
  // A missing picture is drawn in its tint, striped pink, outlined and named
  // in its top-left corner: the layout reads, and the gap shows. Icons and
  // pictures get a darker shade of it, as a picture would darken the tint,
  // so light labels over them still read; a backdrop (most of the window)
  // keeps the tint, so dark text over it does.
  const Texture& picture = pictures_.Get(image.picture);
  // The white texture replaces the placeholder's own, so a radial fill of a missing picture shows
  // its plain tint.
  const bool missing = picture.placeholder;
  const Texture& texture = missing ? pictures_.GetWhite() : picture;
  ImDrawList* list = walk.list;
  const auto id = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture.id));
  const bool backdrop = rect.Size().x * rect.Size().y > 0.5f * walk.screenArea;
  const glm::vec4 shade = missing && !backdrop ? tint * kMissingShade : tint;
  const ImU32 col = PackColor(shade);

  // A full picture takes this path whatever its fill method, as a rectangle is cheaper than a fan.
  if (fill >= 1.0f || image.fillMethod == "horizontal" || image.fillMethod == "vertical") {
    UiRect r = rect;
    glm::vec2 uvMin{0.0f, 0.0f}, uvTop{1.0f, 1.0f};
    // The picture is cropped, not squeezed. A vertical fill of 0.25 on a height of 100 keeps the
    // bottom 25 pixels and samples from 0.75 down; a horizontal fill keeps the left part in the
    // same way.
    if (fill < 1.0f && image.fillMethod == "vertical") {
      r.min.y = r.max.y - rect.Size().y * fill;
      uvMin.y = 1.0f - fill;
    } else if (fill < 1.0f) {
      r.max.x = r.min.x + rect.Size().x * fill;
      uvTop.x = fill;
    }
    if (missing)
      DrawStripes(list, r, col, PackColor(glm::mix(shade, kMissingPink, 0.15f), tint.a),
                  10.0f * walk.scale);
    else
      list->AddImage(id, V(r.min), V(r.max), V(uvMin), V(uvTop), col);
  } else {
    // Radial: a fan from the centre, clockwise from the top.
    const int steps = std::max(2, static_cast<int>(std::ceil(64 * fill)));
    const glm::vec2 c = rect.Centre(), half = rect.Size() * 0.5f;
    // Maps t from 0 to 1 onto the filled arc. Angle 0 gives the direction (0, -1), which is up on
    // screen, and growing angles turn clockwise.
    auto point = [&](float t) {
      const float a = 2 * kPi * fill * t;
      glm::vec2 dir{std::sin(a), -std::cos(a)};
      // Out to the rectangle's edge, so a full fill is the whole picture.
      const float reach = 1.0f / std::max(std::abs(dir.x), std::abs(dir.y));
      // At 45 degrees both components are about 0.71, so reach is about 1.41 and the point lands
      // on the rectangle's corner.
      return c + dir * reach * half;
    };
    auto uv = [&](glm::vec2 p) { return V((p - rect.min) / rect.Size()); };
    // The texture is set before reserving, so that the triangles join a draw command that uses it.
    list->PushTextureID(id);
    // The reservation must match what is written below: the centre plus steps + 1 rim points, and
    // three indices per wedge. A fill of 0.25 has 16 steps, so 18 vertices and 48 indices.
    list->PrimReserve(steps * 3, steps + 2);
    // Read after PrimReserve, which may restart the vertex numbering, and before the vertex
    // writes, which advance it.
    const ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
    list->PrimWriteVtx(V(c), uv(c), col);
    for (int i = 0; i <= steps; ++i) {
      const glm::vec2 p = point(static_cast<float>(i) / steps);
      list->PrimWriteVtx(V(p), uv(p), col);
    }
    // Wedge i joins the centre to rim points i and i + 1; the last index is base + steps + 1, the
    // last vertex written.
    for (int i = 0; i < steps; ++i)
      list->PrimWriteIdx(base), list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i)),
          list->PrimWriteIdx(static_cast<ImDrawIdx>(base + 2 + i));
    list->PopTextureID();
  }
  if (!missing) return;
  list->AddRect(V(rect.min), V(rect.max), PackColor(kMissingPink, tint.a), 0, 0, 2.0f * walk.scale);
  // The name takes at most 30% of the height and is left out below 7 pixels: at scale 1 a height
  // of 30 gives 9-pixel text, a height of 20 would give 6 and gets none.
  const float pixels = std::min(13.0f * walk.scale, rect.Size().y * 0.3f);
  if (pixels < 7.0f || rect.Size().x < 24.0f) return;
  const float pad = 3.0f * walk.scale;
  const float width =
      fonts_.Pick(pixels)->CalcTextSizeA(pixels, FLT_MAX, 0.0f, image.picture.name.c_str()).x;
  const UiRect label{
      rect.min + pad,
      {std::min(rect.min.x + pad * 3 + width, rect.max.x - pad), rect.min.y + pad * 3 + pixels}};
  list->AddRectFilled(V(label.min), V(label.max), PackColor({1, 1, 1, 0.85f}, tint.a));
  // Cuts a name too long for its label; `true` intersects with the clip already in force, so the
  // label cannot escape that one.
  list->PushClipRect(V(label.min), V(label.max), true);
  DrawTextBlock(list, fonts_, label, image.picture.name, pixels, {0.35f, 0.05f, 0.3f, tint.a},
                "center");
  list->PopClipRect();
}

// Used when no descendant of the bar is named "Handle". The rounding is half the shorter side,
// which gives the handle semicircular ends.
void UiRenderer::DrawScrollbarHandle(Walk& walk, const Scrollbar& bar, const UiRect& handle,
                                     float alpha) {
  const float inset = 2.0f * walk.scale;
  const glm::vec2 a = handle.min + inset, b = handle.max - inset;
  const float round = std::min(b.x - a.x, b.y - a.y) * 0.5f;
  walk.list->AddRectFilled(V(a), V(b), PackColor({0.97f, 0.97f, 0.97f, 0.95f}, alpha), round);
  walk.list->AddRect(V(a), V(b), PackColor({0.2f, 0.2f, 0.25f, 0.9f}, alpha), round, 0,
                     1.5f * walk.scale);
}

void UiRenderer::DrawJoystick(Walk& walk, const GameObject& joystick, const UiRect& rect,
                              float ownRadius, float alpha, bool hasImage) {
  const glm::vec2 centre = rect.Centre();
  // Without a radius of its own the stick uses half the smaller side, so an area of 200 x 120
  // gives 60. The floor of 1 keeps an empty rectangle from giving zero.
  const float radius =
      ownRadius > 0.0f ? ownRadius : std::max(1.0f, std::min(rect.Size().x, rect.Size().y) * 0.5f);
  if (!hasImage) {
    walk.list->AddCircleFilled(V(centre), radius, PackColor({0.1f, 0.1f, 0.12f, 0.35f}, alpha), 48);
    walk.list->AddCircle(V(centre), radius, PackColor({1, 1, 1, 0.6f}, alpha), 48,
                         2.0f * walk.scale);
  }
  // Rests at the centre unless a pointer holds the stick. Deflection has y up and the window y
  // down, hence the sign: a value of (0, 1) with radius 60 puts the knob 60 pixels higher.
  glm::vec2 knob = centre;
  if (auto drive = walk.pointers->GetJoystick(joystick.GetHandle()))
    knob += glm::vec2(drive->value.x, -drive->value.y) * drive->radius;
  walk.list->AddCircleFilled(V(knob), radius * 0.42f,
                             PackColor({0.95f, 0.95f, 0.97f, 0.85f}, alpha), 32);
}

void UiRenderer::DrawObject(Walk& walk, GameObject& object, const UiRect& parent, Context context,
                            bool fillParent) {
  if (!object.IsActiveInHierarchy()) return;
  if (const Canvas* nested = object.GetComponent<Canvas>(); nested && !nested->IsEnabled()) return;

  const size_t firstHit = walk.hits.size();
  UiRect rect =
      fillParent ? parent : PlaceRect(parent, object.GetComponent<RectTransform>(), walk.scale);
  if (context.hasHandleRect && object.GetName() == "Handle") {
    rect = context.handleRect;
    context.hasHandleRect = false;
  }
  for (const CanvasGroup* group : object.GetComponents<CanvasGroup>())
    context.alpha *= group->GetAlpha();

  const Button* button = object.GetComponent<Button>();
  if (button && button->IsEnabled()) {
    context.button = button->GetHandle();
    context.buttonPath = object.GetPath();
  }
  const Scrollbar* bar = object.GetComponent<Scrollbar>();
  if (bar && bar->IsEnabled()) {
    context.scrollbar = bar->GetHandle();
    context.vertical = bar->direction == "bottom_to_top" || bar->direction == "top_to_bottom";
    context.handleSize = bar->handleSize;
    context.handleRect =
        GetScrollbarHandleRect(rect, context.vertical, bar->handleSize, bar->GetValue());
    context.hasHandleRect = HasDescendantNamed(object, "Handle");
  }

  auto addHit = [&](bool visible) {
    UiHit hit;
    // A small button still takes a finger's press around it.
    hit.rect = context.button.index ? GetTouchTarget(rect, walk.scale) : rect;
    hit.object = object.GetHandle();
    hit.button = context.button;
    hit.buttonPath = context.buttonPath;
    hit.scrollbar = context.scrollbar;
    hit.joystick = context.joystick;
    hit.joystickRadius = context.joystickRadius;
    hit.vertical = context.vertical;
    hit.handleSize = context.handleSize;
    // A graphic faded out completely lets the pointer through (fade overlays stay active).
    hit.blocks = visible && WidgetCatchesPointer(context.alpha);
    walk.hits.push_back(std::move(hit));
  };

  // A modal panel's backdrop: the whole window dimmed, and every press on it
  // taken, before the panel itself is drawn. An opening panel fades in and
  // rises into its place.
  const ModalPanel* modal = object.GetComponent<ModalPanel>();
  const PanelFades::Mark mark = PanelFades::Begin(walk.list);
  if (modal && modal->IsEnabled()) {
    const ModalPanel::Entrance entrance = modal->GetEntrance(walk.engine->GetClock().realTime);
    context.drawAlpha *= entrance.alpha;
    context.shift.y += entrance.below * walk.scale;
  }
  if (modal && modal->IsEnabled() && modal->backdrop) {
    const UiRect window{{0.0f, 0.0f}, walk.window};
    walk.list->AddRectFilled(V(window.min), V(window.max),
                             PackColor(modal->backdropColor, context.alpha * context.drawAlpha));
    UiHit shade;
    shade.rect = window;
    shade.object = object.GetHandle();
    shade.blocks = WidgetCatchesPointer(context.alpha);
    walk.hits.push_back(std::move(shade));
  }

  if (const Image* image = object.GetComponent<Image>(); image && image->IsEnabled()) {
    glm::vec4 tint = image->color * glm::vec4(1, 1, 1, context.alpha * context.drawAlpha);
    bool lip = false;
    if (button && button->IsEnabled()) {
      if (!button->RespondsToClicks()) {
        tint *= kDisabledTint;
      } else if (walk.pointers->IsPressed(button->GetHandle())) {
        tint *= kPressedTint;
        context.shift.y += kPressDepth * walk.scale;  // its label goes down with it
      } else {
        lip = !image->picture.IsSet();  // a plain button; an icon has its own shape
      }
    }
    if (lip) {
      const UiRect under = Moved(rect, context.shift + glm::vec2(0.0f, kPressDepth * walk.scale));
      walk.list->AddRectFilled(V(under.min), V(under.max), PackColor(tint * kLipShade));
    }
    DrawImage(walk, *image, Moved(rect, context.shift), tint);
    addHit(ImageCatchesPointer(*image, button && button->IsEnabled() ? button : nullptr,
                               context.alpha));
    ++walk.stats.widgets;
  }
  if (const Joystick* stick = object.GetComponent<Joystick>(); stick && stick->IsEnabled()) {
    context.joystick = object.GetHandle();
    context.joystickRadius = stick->radius * walk.scale;
    DrawJoystick(walk, object, rect, context.joystickRadius, context.alpha,
                 object.GetComponent<Image>() != nullptr);
    addHit(true);
  }
  if (bar && bar->IsEnabled()) {
    if (!context.hasHandleRect)
      DrawScrollbarHandle(walk, *bar, Moved(context.handleRect, context.shift),
                          context.alpha * context.drawAlpha);
    addHit(true);
  }
  if (const Text* text = object.GetComponent<Text>(); text && text->IsEnabled()) {
    // The player's text size; the box stays, so large text wraps or shrinks to fit it.
    DrawTextBlock(walk.list, fonts_, Moved(rect, context.shift), text->GetText(),
                  static_cast<float>(text->fontSize) * walk.scale *
                      GetTextScale(walk.engine->GetSettings()),
                  text->color * glm::vec4(1, 1, 1, context.alpha * context.drawAlpha),
                  text->alignment);
    addHit(TextCatchesPointer(*text, context.alpha));
    ++walk.stats.widgets;
  }
  if (const Minimap* map = object.GetComponent<Minimap>(); map && map->IsEnabled())
    DrawMinimap(walk.list, fonts_, pictures_, *walk.engine, *map, rect, walk.scale, context.alpha,
                &minimap_);
  // Copy: the list is the object's own and drawing changes nothing, but keep
  // the walk safe if a child is destroyed by a callback in the same frame.
  for (GameObject* child : GetChildrenInDrawOrder(object)) DrawObject(walk, *child, rect, context);
  if (!walk.dashboards.empty() && object.GetComponent<Canvas>())
    DrawCarControls(walk, object, rect, context.alpha, firstHit);
  if (modal && modal->IsEnabled()) fades_.Keep(object.GetHandle(), walk.list, mark);
}

void UiRenderer::DrawCarControls(Walk& walk, const GameObject& canvas, const UiRect& rect,
                                 float alpha, size_t firstHit) {
  auto it = std::find_if(walk.dashboards.begin(), walk.dashboards.end(),
                         [&](const auto& d) { return d.first == canvas.GetHandle(); });
  if (it == walk.dashboards.end()) return;
  const VehicleController& car = *it->second;
  // The content's own pedals and slider stay the controls where it has them.
  DashboardParts shown;
  // A button anywhere in the canvas suppresses the drawn pedals, and a scrollbar the drawn wheel.
  // Hits that do not block count as well.
  for (size_t i = firstHit; i < walk.hits.size(); ++i) {
    if (walk.hits[i].button.index) shown.pedals = false;
    if (walk.hits[i].scrollbar.index) shown.wheel = false;
  }
  // The car's slider may sit outside this canvas, where the loop above would not meet it.
  if (const Scrollbar* slider = car.steeringWheel.Get(); slider && slider->IsActiveAndEnabled())
    shown.wheel = false;
  const DashboardLayout layout = PlaceDashboard(rect, walk.scale);
  if (shown.wheel || shown.pedals)
    DrawDashboard(walk.list, fonts_, layout, car, shown, walk.scale, alpha);
  // The Canvas entry has an empty area and does not block; it tells the pointers that this car's
  // dashboard was drawn even when neither wheel nor pedals are. Parts not shown become None and
  // are skipped.
  const std::pair<DashPart, UiRect> parts[] = {
      {DashPart::DashPart_Canvas, UiRect{}},
      {shown.wheel ? DashPart::DashPart_Steering : DashPart::DashPart_None, layout.GetWheelRect()},
      {shown.pedals ? DashPart::DashPart_Brake : DashPart::DashPart_None, layout.brake},
      {shown.pedals ? DashPart::DashPart_Throttle : DashPart::DashPart_None, layout.throttle},
      {shown.pedals ? DashPart::DashPart_Reverse : DashPart::DashPart_None, layout.reverse},
  };
  for (const auto& [part, area] : parts) {
    if (part == DashPart::DashPart_None) continue;
    UiHit hit;
    hit.rect = area;
    hit.object = canvas.GetHandle();
    hit.vehicle = car.GetHandle();
    hit.dashPart = part;
    hit.blocks = part != DashPart::DashPart_Canvas && alpha > 0.01f;
    walk.hits.push_back(std::move(hit));
  }
}

UiStats UiRenderer::Draw(Engine& engine, ImDrawList* list, float width, float height,
                         UiPointers& pointers) {
  const SafeArea area = GetSafeArea({width, height}, topInset_);
  Walk walk{list, area.scale, &pointers, {}, {}, {}, &engine, width * height, {width, height}};
  const UiRect screen = area.rect;
  const int mapPlans = minimap_.GetRedrawCount();

  const std::vector<GameObject*> roots =
      GetCanvasRootsInDrawOrder({&engine.GetActiveScene(), &engine.GetPersistentScene()});
  for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()})
    for (VehicleController* car : scene->FindComponents<VehicleController>())
      if (const Canvas* dashboard = car->dashboard.Get())
        walk.dashboards.emplace_back(dashboard->GetGameObject().GetHandle(), car);

  // A minimap that is no UI object goes in the corner, under every canvas:
  // panels and fades cover it.
  for (Scene* scene : {&engine.GetActiveScene(), &engine.GetPersistentScene()}) {
    const std::vector<Minimap*> maps = scene->FindComponents<Minimap>();
    auto free = std::find_if(maps.begin(), maps.end(), [](const Minimap* m) {
      return m->IsEnabled() && !IsUiObject(m->GetGameObject());
    });
    if (free == maps.end()) continue;
    DrawMinimap(list, fonts_, pictures_, engine, **free,
                PlaceMinimap({width, height}, walk.scale, topInset_), walk.scale, 1.0f, &minimap_);
    break;
  }

  for (GameObject* root : roots) {
    // A canvas covers the safe area (the window below a top banner); its own
    // rectangle is not used.
    DrawObject(walk, *root, screen, Context{}, true);
    ++walk.stats.canvases;
  }
  fades_.Finish(list, engine.GetClock().realTime, walk.scale);
  pointers.SetHits(std::move(walk.hits));
  walk.stats.mapPlansDrawn = minimap_.GetRedrawCount() - mapPlans;
  return walk.stats;
}

}  // namespace hearth::desktop
