// Glyph atlases: SDL_ttf renders each glyph once per (font, pixel size,
// outline) into shelf-packed GL texture pages; text is then drawn as
// textured quads from the batch, so a label costs no per-frame rasterising.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Core.h"

typedef struct _TTF_Font TTF_Font;

namespace eng::gl_detail {

struct Glyph {
    int page = -1;     // -1: nothing to draw (space)
    int x = 0, y = 0;  // atlas pixels, y down from the page's first row
    int w = 0, h = 0;  // cell size, pixels
    int advance = 0;   // pixels to the next pen position
};

class GlyphAtlas {
public:
    GlyphAtlas(TTF_Font* font, TTF_Font* metricsFont, int pixelSize, int outline);
    ~GlyphAtlas();
    const Glyph& Get(uint32_t codepoint);
    int Kerning(uint32_t a, uint32_t b);
    GLuint pageTexture(int page) const { return pages_[static_cast<size_t>(page)].texture; }
    static constexpr int kPageSize = 512;
    int ascent() const { return ascent_; }
    int lineSkip() const { return lineSkip_; }
    int height() const { return height_; }
    int outline() const { return outline_; }

private:
    struct Page {
        GLuint texture = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    bool Place(int w, int h, int& page, int& x, int& y);
    TTF_Font* font_;         // renders (with the outline set)
    TTF_Font* metricsFont_;  // measures (no outline)
    int pixelSize_, outline_;
    int ascent_ = 0, lineSkip_ = 0, height_ = 0;
    std::vector<Page> pages_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    // Kerning by (left << 32 | right): asking the font costs two glyph-index
    // look-ups a pair, and every label is laid out each frame.
    std::unordered_map<uint64_t, int> kerning_;
};

// Opens DejaVu fonts on demand by (bold, pixel size, outline).
class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    bool ok() const { return ok_; }
    // nullptr when the fonts could not be opened (text is then skipped).
    GlyphAtlas* Atlas(bool bold, int pixelSize, int outline);

private:
    TTF_Font* Open(bool bold, int pixelSize, int outline);
    bool ok_ = false;
    bool initedTtf_ = false;
    std::string regularPath_, boldPath_;
    std::map<std::tuple<bool, int, int>, TTF_Font*> fonts_;
    std::map<std::tuple<bool, int, int>, std::unique_ptr<GlyphAtlas>> atlases_;
};

// Decodes the next UTF-8 code point at i (advancing i); invalid bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace eng::gl_detail
