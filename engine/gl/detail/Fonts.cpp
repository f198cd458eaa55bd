#include "engine/gl/detail/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>

namespace eng::gl_detail {

uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return '?';
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k <= extra; ++k) {
        const uint8_t b = byte(i + static_cast<size_t>(k));
        if ((b >> 6) != 2) {
            ++i;
            return '?';
        }
        cp = (cp << 6) | (b & 0x3f);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

GlyphAtlas::GlyphAtlas(TTF_Font* font, TTF_Font* metricsFont, int pixelSize, int outline)
    : font_(font), metricsFont_(metricsFont), pixelSize_(pixelSize), outline_(outline) {
    ascent_ = TTF_FontAscent(metricsFont_);
    lineSkip_ = TTF_FontLineSkip(metricsFont_);
    height_ = TTF_FontHeight(metricsFont_);
}

GlyphAtlas::~GlyphAtlas() {
    for (Page& p : pages_)
        if (p.texture) glDeleteTextures(1, &p.texture);
}

bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    constexpr int pad = 2;
    if (w + pad > kPageSize || h + pad > kPageSize) return false;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!pages_.empty()) {
            Page& p = pages_.back();
            if (p.shelfX + w + pad > kPageSize) {  // next shelf
                p.shelfY += p.shelfH;
                p.shelfX = 0;
                p.shelfH = 0;
            }
            if (p.shelfY + h + pad <= kPageSize) {
                page = static_cast<int>(pages_.size()) - 1;
                x = p.shelfX + 1;
                y = p.shelfY + 1;
                p.shelfX += w + pad;
                p.shelfH = std::max(p.shelfH, h + pad);
                return true;
            }
        }
        Page np;
        glGenTextures(1, &np.texture);
        glBindTexture(GL_TEXTURE_2D, np.texture);
        // Transparent white, so linear filtering at glyph edges never darkens the tint.
        static const std::vector<uint8_t> clear = [] {
            std::vector<uint8_t> c(static_cast<size_t>(kPageSize) * kPageSize * 4, 0);
            for (size_t i = 0; i < c.size(); i += 4) c[i] = c[i + 1] = c[i + 2] = 255;
            return c;
        }();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kPageSize, kPageSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        pages_.push_back(np);
    }
    return false;
}

const Glyph& GlyphAtlas::Get(uint32_t cp) {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    if (!TTF_GlyphIsProvided32(metricsFont_, cp)) cp = cp == '?' ? cp : static_cast<uint32_t>('?');
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(metricsFont_, cp, &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    if (cp != ' ' && cp != '\t') {
        const SDL_Color white{255, 255, 255, 255};
        SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, white);
        if (s) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
            SDL_FreeSurface(s);
            int page, x, y;
            if (rgba && Place(rgba->w, rgba->h, page, x, y)) {
                g.page = page, g.x = x, g.y = y, g.w = rgba->w, g.h = rgba->h;
                glBindTexture(GL_TEXTURE_2D, pages_[static_cast<size_t>(page)].texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
                glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
            }
            if (rgba) SDL_FreeSurface(rgba);
        }
    }
    return glyphs_.emplace(cp, g).first->second;
}

int GlyphAtlas::Kerning(uint32_t a, uint32_t b) {
    const uint64_t key = (static_cast<uint64_t>(a) << 32) | b;
    const auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    return kerning_[key] = TTF_GetFontKerningSizeGlyphs32(metricsFont_, a, b);
}

FontLibrary::FontLibrary() {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    regularPath_ = dir + "DejaVuSans.ttf";
    boldPath_ = dir + "DejaVuSans-Bold.ttf";
    // SDL_ttf counts its starts: each library starts and quits it once, so
    // two renderers (a test's reference drawing) may end in any order.
    if (TTF_Init() != 0) {
        Log::Warning("render", std::string("SDL_ttf failed to start: ") + TTF_GetError() + "; text is not drawn");
        return;
    }
    initedTtf_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(regularPath_, ec) || !std::filesystem::exists(boldPath_, ec)) {
        Log::Warning("render", "DejaVu fonts not found in " + dir + " (package fonts-dejavu-core); text is not drawn");
        return;
    }
    ok_ = true;
}

FontLibrary::~FontLibrary() {
    atlases_.clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (initedTtf_) TTF_Quit();
}

TTF_Font* FontLibrary::Open(bool bold, int px, int outline) {
    const auto key = std::make_tuple(bold, px, outline);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).c_str(), px);
    if (!f) {
        Log::Warning("render", std::string("cannot open font: ") + TTF_GetError());
    } else {
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        if (outline > 0) TTF_SetFontOutline(f, outline);
    }
    fonts_[key] = f;
    return f;
}

GlyphAtlas* FontLibrary::Atlas(bool bold, int px, int outline) {
    if (!ok_) return nullptr;
    px = std::clamp(px, 4, 512);
    outline = std::clamp(outline, 0, px / 4 + 1);
    const auto key = std::make_tuple(bold, px, outline);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) return it->second.get();
    TTF_Font* render = Open(bold, px, outline);
    TTF_Font* metrics = outline ? Open(bold, px, 0) : render;
    if (!render || !metrics) return nullptr;
    auto atlas = std::make_unique<GlyphAtlas>(render, metrics, px, outline);
    GlyphAtlas* raw = atlas.get();
    atlases_[key] = std::move(atlas);
    return raw;
}

}  // namespace eng::gl_detail
