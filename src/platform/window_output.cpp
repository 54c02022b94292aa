#include "platform/window_output.h"

#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "common/report.h"
#include "graphics/enlarge.h"
#include "platform/environment.h"

namespace q47 {

namespace {

bool covers(PageBand run, PageBand band) {
  return run.first_row <= band.first_row &&
         run.first_row + run.row_count >= band.first_row + band.row_count;
}

bool covers_any(std::span<const PageBand> runs, PageBand band) {
  for (const PageBand& run : runs)
    if (covers(run, band)) return true;
  return false;
}

// Renderer names of rasterisers that run on the CPU (GL_RENDERER strings, in part).
constexpr const char* kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast",
                                                "Software Rasterizer", "GDI Generic"};

bool renderer_rasterises_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  SDL_RenderFlush(renderer);  // makes the renderer's context current
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr || SDL_GL_GetCurrentContext() == nullptr) return false;
  const auto* name = reinterpret_cast<const char*>(get_string(GL_RENDERER));
  if (name == nullptr) return false;
  for (const char* rasteriser : kSoftwareRasterisers)
    if (std::strstr(name, rasteriser) != nullptr) return true;
  return false;
}

// Enlarges the changed rows into the window's surface and sends only their rectangles.
class SurfaceOutput final : public WindowOutput {
 public:
  explicit SurfaceOutput(SDL_Window* window) : window_(window) {}

  void show(std::span<const std::uint32_t, kPagePixels> page_xrgb,
            std::span<const PageBand> changed, PageBand band) override {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
      if (!failure_said_) report(std::string("cannot draw into the window: ") + SDL_GetError());
      failure_said_ = true;
      surface_ = nullptr;
      return;
    }
    // A new surface (after a resize) holds nothing yet.
    const bool whole = covers_any(changed, band) || surface != surface_ || surface->w != width_ ||
                       surface->h != height_;
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    const PixelArea area{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                         surface->w, surface->h};
    const Viewport viewport = fit_viewport(area.width, area.height, band);
    rects_.clear();
    if (whole) {
      clear_area(area);
      enlarge_rows(page_xrgb, viewport, band, area);
      rects_.push_back(SDL_Rect{0, 0, area.width, area.height});
    } else {
      for (const PageBand& run : changed) {
        const AreaRect drawn = enlarge_rows(page_xrgb, viewport, run, area);
        if (!drawn.empty()) rects_.push_back(SDL_Rect{drawn.x, drawn.y, drawn.width, drawn.height});
      }
    }
    if (rects_.empty()) return;
    // One call for all rectangles of the picture; SDL waits until the display server took them.
    if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0)
      surface_ = nullptr;  // draw everything into the next surface
  }
  bool has_vsync() const override { return false; }
  PresentPath path() const override { return PresentPath::kSurface; }

 private:
  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<SDL_Rect> rects_;
  bool failure_said_ = false;
};

// Uploads the changed rows into a page-sized streaming texture and draws its band whole.
class TextureOutput final : public WindowOutput {
 public:
  ~TextureOutput() override {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  }

  static std::unique_ptr<TextureOutput> open(SDL_Window* window, std::string& error) {
    std::unique_ptr<TextureOutput> self(new TextureOutput);
    self->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (self->renderer_ == nullptr) self->renderer_ = SDL_CreateRenderer(window, -1, 0);
    if (self->renderer_ == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(self->renderer_, &info) == 0)
      self->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    self->texture_ = SDL_CreateTexture(self->renderer_, SDL_PIXELFORMAT_XRGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, kSdlPageWidth, kSdlPageHeight);
    if (self->texture_ == nullptr) {
      error = SDL_GetError();
      return nullptr;
    }
    return self;
  }

  void show(std::span<const std::uint32_t, kPagePixels> page_xrgb,
            std::span<const PageBand> changed, PageBand band) override {
    for (const PageBand& run : changed) {
      if (run.first_row >= kPageHeight) continue;
      const unsigned rows = std::min(run.row_count, kPageHeight - run.first_row);
      const SDL_Rect area{0, static_cast<int>(run.first_row), kSdlPageWidth,
                          static_cast<int>(rows)};
      SDL_UpdateTexture(texture_, &area, page_xrgb.data() + std::size_t{run.first_row} * kPageWidth,
                        kSdlPageWidth * static_cast<int>(sizeof(std::uint32_t)));
    }
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const Viewport viewport = fit_viewport(width, height, band);
    const SDL_Rect from{0, static_cast<int>(band.first_row), kSdlPageWidth,
                        static_cast<int>(band.row_count)};
    const SDL_Rect to{viewport.left, viewport.top, viewport.width(), viewport.height()};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, &from, &to);
    SDL_RenderPresent(renderer_);
  }
  bool has_vsync() const override { return vsync_; }
  PresentPath path() const override { return PresentPath::kTexture; }
  bool rasterises_in_software() const { return renderer_rasterises_in_software(renderer_); }

 private:
  TextureOutput() = default;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool vsync_ = false;
};

bool driver_is(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, name) == 0;
}

// The surface output, when the window has a 32-bit framebuffer of the video driver's own.
std::unique_ptr<WindowOutput> open_surface_output(SDL_Window* window, std::string& reason) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) {
    reason = SDL_GetError();
    return nullptr;
  }
  const Uint32 format = surface->format->format;
  if (format != SDL_PIXELFORMAT_XRGB8888 && format != SDL_PIXELFORMAT_ARGB8888) {
    reason = std::string("the window's pixel format is ") + SDL_GetPixelFormatName(format);
    return nullptr;
  }
  return std::make_unique<SurfaceOutput>(window);
}

}  // namespace

std::optional<PresentPath> requested_present_path() {
  const char* value = read_setting("Q47_PRESENT");
  if (value == nullptr || *value == '\0' || std::strcmp(value, "auto") == 0) return std::nullopt;
  if (std::strcmp(value, "surface") == 0) return PresentPath::kSurface;
  if (std::strcmp(value, "texture") == 0) return PresentPath::kTexture;
  report(std::string("Q47_PRESENT=") + value +
         " is not surface, texture or auto; choosing as for auto");
  return std::nullopt;
}

Uint32 window_flags_for(std::optional<PresentPath> requested) {
  return driver_is("x11") && requested != PresentPath::kSurface ? SDL_WINDOW_OPENGL : 0;
}

std::unique_ptr<WindowOutput> open_window_output(SDL_Window* window,
                                                 std::optional<PresentPath> requested,
                                                 std::string& error) {
  const bool headless = driver_is("dummy") || driver_is("offscreen");
  PresentPath path = requested.value_or(headless ? PresentPath::kSurface : PresentPath::kTexture);
  if (!requested && driver_is("x11")) {
    // The renderer the texture path would draw with, asked how it rasterises.
    auto texture = TextureOutput::open(window, error);
    if (texture == nullptr || !texture->rasterises_in_software()) return texture;
    texture.reset();
    path = PresentPath::kSurface;
  }
  if (path == PresentPath::kSurface) {
    std::string reason;
    if (auto surface = open_surface_output(window, reason)) return surface;
    report("no window surface here (" + reason + "); presenting through a texture");
  }
  return TextureOutput::open(window, error);
}

}  // namespace q47
