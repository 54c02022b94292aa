/*
 * Puts finished pages and the status strip on the screen by one of two routes behind the
 * WindowOutput interface. One route enlarges rows on the CPU straight into the window's surface;
 * the other uploads them into textures that an SDL renderer draws. open_window_output picks the
 * route once for a window, from the user's setting, the video driver and whether the renderer
 * turns out to work in software. After that each show call gets the page, the changed rows, the
 * viewport and the strip, and both routes keep enough state from the call before to redraw just
 * what differs. Anything newly created (a surface, a texture, an enlarger) starts without a
 * picture and is filled whole before partial updates resume.
 */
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

// A single run must hold the whole band: two adjoining runs that cover it between them give false,
// and the caller then draws them one by one, with the same picture as the result.
bool covers_any(std::span<const PageBand> runs, PageBand band) {
  for (const PageBand& run : runs)
    if (covers(run, band)) return true;
  return false;
}

// Renderer names of rasterisers that run on the CPU (GL_RENDERER strings, in part).
constexpr const char* kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast",
                                                "Software Rasterizer", "GDI Generic"};

// Every doubtful case (no renderer info, no GL function, no context, no name) answers false, which
// keeps the texture path in open_window_output.
bool renderer_rasterises_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  // The GL_RENDERER question below makes sense just for SDL's OpenGL family of renderers, whose
  // names begin this way.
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
            std::span<const PageBand> changed, const Viewport& viewport,
            const StripBlit& strip) override {
    // Asked again on each call, because SDL invalidates the surface when the window is resized, so
    // a kept pointer may not be drawn through.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
      if (!failure_said_) report(std::string("cannot draw into the window: ") + SDL_GetError());
      failure_said_ = true;
      // Forgetting the surface makes the next successful call draw everything, since the changes
      // of this picture were never drawn.
      surface_ = nullptr;
      return;
    }
    // A new surface (after a resize) holds nothing yet.
    const bool whole = covers_any(changed, viewport.band) || surface != surface_ ||
                       surface->w != width_ || surface->h != height_ || viewport != viewport_;
    surface_ = surface;
    width_ = surface->w;
    height_ = surface->h;
    viewport_ = viewport;
    // The enlarger is tied to one viewport, so it is kept between pictures and rebuilt when the
    // viewport differs.
    if (viewport.fitted() && (!fitted_ || fitted_->viewport() != viewport))
      fitted_.emplace(viewport);
    // SDL's pitch is in bytes and PixelArea's in pixels: a pitch of 2560 becomes 640. The division
    // by 4 holds because open_surface_output accepts 32-bit formats alone.
    const PixelArea area{static_cast<std::uint32_t*>(surface->pixels), surface->pitch / 4,
                         surface->w, surface->h};
    const auto draw = [&](PageBand rows) {
      return viewport.fitted() ? fitted_->enlarge_rows(page_xrgb, rows, area)
                               : enlarge_rows(page_xrgb, viewport, rows, area);
    };
    rects_.clear();
    if (whole) {
      // Clearing comes first, as it would wipe out the picture and the strip. The strip is then
      // copied even when strip.changed is false.
      clear_area(area);
      draw(viewport.band);
      copy_pixels(strip.pixels, strip.place, area);
      rects_.push_back(SDL_Rect{0, 0, area.width, area.height});
    } else {
      for (const PageBand& run : changed) add_rect(draw(run));
      if (strip.changed) add_rect(copy_pixels(strip.pixels, strip.place, area));
    }
    if (rects_.empty()) return;
    // One call for all rectangles of the picture; SDL waits until the display server took them.
    if (SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) != 0)
      surface_ = nullptr;  // draw everything into the next surface
  }
  bool has_vsync() const override { return false; }
  PresentPath path() const override { return PresentPath::kSurface; }

 private:
  void add_rect(const AreaRect& drawn) {
    if (!drawn.empty()) rects_.push_back(SDL_Rect{drawn.x, drawn.y, drawn.width, drawn.height});
  }

  SDL_Window* window_;
  // Belongs to the SDL window and is never freed here; it is kept for comparison with the next
  // surface.
  SDL_Surface* surface_ = nullptr;
  int width_ = 0, height_ = 0;
  Viewport viewport_;
  std::optional<SharpBilinear> fitted_;
  std::vector<SDL_Rect> rects_;
  bool failure_said_ = false;
};

// Uploads the changed rows into a page-sized streaming texture and draws its band whole.
class TextureOutput final : public WindowOutput {
 public:
  // Textures go before the renderer, because destroying a renderer also frees its textures and
  // their pointers would then dangle. Null members are expected when open gave up halfway.
  ~TextureOutput() override {
    for (SDL_Texture* texture : {texture_, fitted_texture_, strip_texture_})
      if (texture != nullptr) SDL_DestroyTexture(texture);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  }

  static std::unique_ptr<TextureOutput> open(SDL_Window* window, std::string& error) {
    std::unique_ptr<TextureOutput> self(new TextureOutput);
    // A renderer synchronised to the display is tried first, then any renderer at all. What was
    // really obtained is read back from its flags below, so has_vsync reports the result and not
    // the request.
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
            std::span<const PageBand> changed, const Viewport& viewport,
            const StripBlit& strip) override {
    const PageBand band = viewport.band;
    if (viewport.fitted()) {
      show_fitted(page_xrgb, changed, viewport);
    } else {
      for (const PageBand& run : changed) {
        // Skipping runs that start beyond the page keeps the unsigned subtraction on the next line
        // from wrapping. A run of 10 rows starting 4 rows before the page's end is cut to 4.
        if (run.first_row >= kPageHeight) continue;
        const unsigned rows = std::min(run.row_count, kPageHeight - run.first_row);
        const SDL_Rect area{0, static_cast<int>(run.first_row), kSdlPageWidth,
                            static_cast<int>(rows)};
        SDL_UpdateTexture(texture_, &area,
                          page_xrgb.data() + std::size_t{run.first_row} * kPageWidth,
                          kSdlPageWidth * static_cast<int>(sizeof(std::uint32_t)));
      }
    }
    show_strip(strip);
    const SDL_Rect to{viewport.left, viewport.top, viewport.width, viewport.height};
    // The back buffer's content is undefined after a present, so the whole frame is composed anew
    // each time, even when no row changed; the clear also gives the black margins.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (viewport.fitted() && fitted_texture_ != nullptr) {
      SDL_RenderCopy(renderer_, fitted_texture_, nullptr, &to);
    } else {
      const SDL_Rect from{0, static_cast<int>(band.first_row), kSdlPageWidth,
                          static_cast<int>(band.row_count)};
      SDL_RenderCopy(renderer_, texture_, &from, &to);
    }
    if (strip_texture_ != nullptr && !strip.place.empty()) {
      const SDL_Rect place{strip.place.x, strip.place.y, strip.place.width, strip.place.height};
      SDL_RenderCopy(renderer_, strip_texture_, nullptr, &place);
    }
    SDL_RenderPresent(renderer_);
  }
  bool has_vsync() const override { return vsync_; }
  PresentPath path() const override { return PresentPath::kTexture; }
  bool rasterises_in_software() const { return renderer_rasterises_in_software(renderer_); }

 private:
  TextureOutput() = default;

  // Makes `texture` one of width x height (nullptr when that fails); true when it is new.
  bool ensure_texture(SDL_Texture*& texture, int width, int height) {
    int shown_width = 0, shown_height = 0;
    if (texture != nullptr &&
        SDL_QueryTexture(texture, nullptr, nullptr, &shown_width, &shown_height) == 0 &&
        shown_width == width && shown_height == height)
      return false;
    if (texture != nullptr) SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    return true;
  }

  // The fitted picture is enlarged here, as on the surface path, into a picture-sized texture
  // that the renderer then copies without scaling.
  void show_fitted(std::span<const std::uint32_t, kPagePixels> page_xrgb,
                   std::span<const PageBand> changed, const Viewport& viewport) {
    // The texture holds the picture without its margins, and show places it through the
    // destination rectangle. With left and top zeroed, a picture that merely moves in the window
    // keeps its enlarger and pixels.
    Viewport at_origin = viewport;
    at_origin.left = at_origin.top = 0;
    bool whole = ensure_texture(fitted_texture_, viewport.width, viewport.height);
    if (fitted_texture_ == nullptr) return;
    // A changed viewport can leave the texture's size as it was, for instance when just the band
    // differs, so this is checked apart from ensure_texture.
    if (!fitted_ || fitted_->viewport() != at_origin) {
      fitted_.emplace(at_origin);
      fitted_pixels_.assign(static_cast<std::size_t>(viewport.width) * viewport.height, 0);
      whole = true;
    }
    const PixelArea area{fitted_pixels_.data(), viewport.width, viewport.width, viewport.height};
    const auto upload = [&](PageBand rows) {
      const AreaRect drawn = fitted_->enlarge_rows(page_xrgb, rows, area);
      if (drawn.empty()) return;
      const SDL_Rect rect{drawn.x, drawn.y, drawn.width, drawn.height};
      // The source pointer is the rectangle's top left pixel in the packed buffer: for x 10, y 3
      // and a pitch of 800 it is pixel 3 * 800 + 10 = 2410, and the pitch goes to SDL as 3200
      // bytes.
      SDL_UpdateTexture(
          fitted_texture_, &rect,
          fitted_pixels_.data() + static_cast<std::size_t>(drawn.y) * area.pitch + drawn.x,
          area.pitch * static_cast<int>(sizeof(std::uint32_t)));
    };
    if (whole) {
      upload(viewport.band);
      return;
    }
    for (const PageBand& run : changed) upload(run);
  }

  void show_strip(const StripBlit& strip) {
    if (strip.place.empty()) return;
    const bool fresh = ensure_texture(strip_texture_, strip.place.width, strip.place.height);
    // A fresh texture is filled even when the strip's text is unchanged, since its old pixels went
    // with the old texture.
    if (strip_texture_ == nullptr || !(fresh || strip.changed)) return;
    SDL_UpdateTexture(strip_texture_, nullptr, strip.pixels.data(),
                      strip.place.width * static_cast<int>(sizeof(std::uint32_t)));
  }

  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* fitted_texture_ = nullptr;
  SDL_Texture* strip_texture_ = nullptr;
  std::optional<SharpBilinear> fitted_;
  std::vector<std::uint32_t> fitted_pixels_;
  bool vsync_ = false;
};

// False for every name while SDL video is not started, as there is no current driver then.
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
  // Both formats keep red, green and blue in the same bits, so page pixels can be written without
  // conversion.
  if (format != SDL_PIXELFORMAT_XRGB8888 && format != SDL_PIXELFORMAT_ARGB8888) {
    reason = std::string("the window's pixel format is ") + SDL_GetPixelFormatName(format);
    return nullptr;
  }
  return std::make_unique<SurfaceOutput>(window);
}

}  // namespace

// An empty result leaves the choice to open_window_output. Unset, empty and "auto" give it
// silently; any other unknown word, including "Surface" with a capital, gives it with a report.
std::optional<PresentPath> requested_present_path() {
  const char* value = read_setting("Q47_PRESENT");
  if (value == nullptr || *value == '\0' || std::strcmp(value, "auto") == 0) return std::nullopt;
  if (std::strcmp(value, "surface") == 0) return PresentPath::kSurface;
  if (std::strcmp(value, "texture") == 0) return PresentPath::kTexture;
  report(std::string("Q47_PRESENT=") + value +
         " is not surface, texture or auto; choosing as for auto");
  return std::nullopt;
}

// Needed before the window is made: on X11 a window's visual is fixed at creation, and SDL would
// have to recreate a plain window for an OpenGL renderer.
Uint32 window_flags_for(std::optional<PresentPath> requested) {
  return driver_is("x11") && requested != PresentPath::kSurface ? SDL_WINDOW_OPENGL : 0;
}

std::unique_ptr<WindowOutput> open_window_output(SDL_Window* window,
                                                 std::optional<PresentPath> requested,
                                                 std::string& error) {
  const bool headless = driver_is("dummy") || driver_is("offscreen");
  // A request wins over the driver. Without one, "offscreen" starts with the surface and "wayland"
  // with the texture, while "x11" is settled by the probe below.
  PresentPath path = requested.value_or(headless ? PresentPath::kSurface : PresentPath::kTexture);
  if (!requested && driver_is("x11")) {
    // The renderer the texture path would draw with, asked how it rasterises.
    auto texture = TextureOutput::open(window, error);
    // A null texture is returned as it is, with `error` already set by open; the surface is not
    // tried in that case.
    if (texture == nullptr || !texture->rasterises_in_software()) return texture;
    // The renderer must be gone before the window's surface is asked for, as SDL does not allow
    // both on one window.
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
