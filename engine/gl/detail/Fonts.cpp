/*
 * Turns UTF-8 text into code points and code points into glyph cells held in GL texture pages. A
 * library object opens one font per weight, pixel size and outline, and builds a glyph atlas on it
 * when that combination is first asked for. The atlas measures a glyph first and renders it into a
 * page only when its picture is needed, so layout alone uploads nothing. Atlases borrow their
 * fonts from the library, which therefore drops atlases before it closes fonts. Building, filling
 * and freeing pages all need the GL context current.
 */
#include "engine/gl/detail/Fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <filesystem>
#include <set>

namespace eng::gl_detail {

// Needs i < s.size(). The lead byte's high bits give the number of bytes that follow, and each of
// those adds six bits. For C3 A9, extra is 1 and cp starts at 3, then becomes (3 << 6) | 0x29 =
// 233, and i moves by 2.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // A bad lead byte or a sequence cut off by the end of the string uses up one byte only, so
    // decoding resumes at the next byte and a caller's loop still ends.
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

size_t GlyphAtlas::pageBytes() const {
    size_t bytes = 0;
    for (const Page& p : pages_) bytes += static_cast<size_t>(p.size) * static_cast<size_t>(p.size) * 4;
    return bytes;
}

void GlyphAtlas::AddPage(int size) {
    Page np;
    np.size = size;
    glGenTextures(1, &np.texture);
    // One buffer of the largest page size serves every page: a smaller upload reads just its front
    // part.
    glBindTexture(GL_TEXTURE_2D, np.texture);
    // Transparent white, so linear filtering at glyph edges never darkens the tint.
    static const std::vector<uint8_t> clear = [] {
        std::vector<uint8_t> c(static_cast<size_t>(kMaxPageSize) * kMaxPageSize * 4, 0);
        for (size_t i = 0; i < c.size(); i += 4) c[i] = c[i + 1] = c[i + 2] = 255;
        return c;
    }();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    pages_.push_back(np);
}

// Packs cells left to right on shelves, in the last page only; earlier pages are not tried again.
// Returns false just for a cell too big for the largest page.
bool GlyphAtlas::Place(int w, int h, int& page, int& x, int& y) {
    // The cell starts one pixel in, so the two spare pixels leave a clear border on each side and
    // linear filtering does not pick up a neighbour.
    constexpr int pad = 2;
    if (w + pad > kMaxPageSize || h + pad > kMaxPageSize) return false;
    const auto fit = [&](Page& p) {
        if (p.shelfX + w + pad > p.size) {  // next shelf
            p.shelfY += p.shelfH;
            p.shelfX = 0;
            p.shelfH = 0;
        }
        if (p.shelfY + h + pad > p.size || w + pad > p.size) return false;
        page = static_cast<int>(pages_.size()) - 1;
        x = p.shelfX + 1;
        y = p.shelfY + 1;
        p.shelfX += w + pad;
        p.shelfH = std::max(p.shelfH, h + pad);
        return true;
    };
    if (!pages_.empty() && fit(pages_.back())) return true;
    int size = kMinPageSize;
    if (pages_.empty()) {
        // With height 20 and no outline the cell is 22, and 4 * 22 = 88 takes the first page from
        // 64 to 128.
        const int cell = height_ + 2 * outline_ + pad;
        while (size < kMaxPageSize && size < 4 * cell) size *= 2;
    } else {
        size = std::min(kMaxPageSize, 2 * pages_.back().size);
    }
    while (size < kMaxPageSize && (w + pad > size || h + pad > size)) size *= 2;
    AddPage(size);
    return fit(pages_.back());
}

// A code point the font lacks is drawn as '?'.
uint32_t GlyphAtlas::Shown(uint32_t cp) const {
    return TTF_GlyphIsProvided32(metricsFont_, cp) ? cp : static_cast<uint32_t>('?');
}

// Stored under the code point asked for, not the one shown, so a missing character is looked up in
// the font once. References into an unordered_map survive later insertions, which lets Get hold on
// to the result.
Glyph& GlyphAtlas::Measured(uint32_t asked) {
    auto it = glyphs_.find(asked);
    if (it != glyphs_.end()) return it->second;
    Glyph g;
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(metricsFont_, Shown(asked), &minx, &maxx, &miny, &maxy, &advance) == 0) g.advance = advance;
    return glyphs_.emplace(asked, g).first->second;
}

const Glyph& GlyphAtlas::Get(uint32_t asked) {
    Glyph& g = Measured(asked);
    if (g.rendered) return g;
    // Set before the work, so a blank or a failed render is not tried again; its page stays -1 and
    // nothing is drawn.
    g.rendered = true;
    const uint32_t cp = Shown(asked);
    if (cp == ' ' || cp == '\t') return g;
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderGlyph32_Blended(font_, cp, white);
    if (!s) return g;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(s);
    int page, x, y;
    if (rgba && Place(rgba->w, rgba->h, page, x, y)) {
        g.page = page, g.x = x, g.y = y, g.w = rgba->w, g.h = rgba->h;
        glBindTexture(GL_TEXTURE_2D, pages_[static_cast<size_t>(page)].texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // SDL may pad rows, so GL is told the row length in pixels: pitch is in bytes, four to a
        // pixel. Both settings go back to GL's defaults for later uploads.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, rgba->w, rgba->h, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    if (rgba) SDL_FreeSurface(rgba);
    return g;
}

// The pair is ordered, left glyph in the high 32 bits. Zero results are stored too, so pairs
// without kerning also skip the font.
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
    // Kept apart from ok_, so the destructor balances TTF_Init even when the font files are
    // absent.
    initedTtf_ = true;
    std::error_code ec;
    if (!std::filesystem::exists(regularPath_, ec) || !std::filesystem::exists(boldPath_, ec)) {
        Log::Warning("render", "DejaVu fonts not found in " + dir + " (package fonts-dejavu-core); text is not drawn");
        return;
    }
    ok_ = true;
}

FontLibrary::~FontLibrary() {
    // Fonts must be closed before TTF_Quit, and the atlases pointing at them go first.
    atlases_.clear();
    for (auto& [k, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (initedTtf_) TTF_Quit();
}

// A null result is stored as well, so a failed font is not opened again. The outline is a setting
// of the font object itself, hence its place in the key.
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
    // Clamping comes before the key is made, so sizes 2 and 4 share one atlas. At 12 pixels the
    // outline may be at most 12 / 4 + 1 = 4.
    outline = std::clamp(outline, 0, px / 4 + 1);
    const auto key = std::make_tuple(bold, px, outline);
    auto it = atlases_.find(key);
    if (it != atlases_.end()) {
        it->second.lastUse = frame_;
        return it->second.atlas.get();
    }
    TTF_Font* render = Open(bold, px, outline);
    // Measuring without the outline gives outlined and plain text the same advances.
    TTF_Font* metrics = outline ? Open(bold, px, 0) : render;
    if (!render || !metrics) return nullptr;
    Entry& e = atlases_[key];
    e.atlas = std::make_unique<GlyphAtlas>(render, metrics, px, outline);
    e.lastUse = frame_;
    ++made_;
    return e.atlas.get();
}

void FontLibrary::Sweep(uint64_t idleFrames) {
    std::set<Key> open;
    for (auto it = atlases_.begin(); it != atlases_.end();) {
        // With idleFrames 100, an atlas last used in frame 50 survives frame 150 and goes in frame
        // 151. Adding rather than subtracting avoids unsigned wrap-around in early frames.
        if (it->second.lastUse + idleFrames < frame_) {
            it = atlases_.erase(it);
            continue;
        }
        const auto [bold, px, outline] = it->first;
        open.insert(it->first);
        // Atlases with different outlines share this plain font, so it stays open while one of
        // them lives.
        open.insert(Key(bold, px, 0));  // its metrics
        ++it;
    }
    // A font that failed to open stays noted, so its warning is not repeated.
    for (auto it = fonts_.begin(); it != fonts_.end();) {
        if (it->second && !open.count(it->first)) {
            TTF_CloseFont(it->second);
            it = fonts_.erase(it);
        } else {
            ++it;
        }
    }
}

int FontLibrary::pageCount() const {
    int n = 0;
    for (const auto& [key, e] : atlases_) n += e.atlas->pageCount();
    return n;
}

size_t FontLibrary::pageBytes() const {
    size_t n = 0;
    for (const auto& [key, e] : atlases_) n += e.atlas->pageBytes();
    return n;
}

}  // namespace eng::gl_detail
