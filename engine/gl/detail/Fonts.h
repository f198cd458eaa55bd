// Glyph atlases: SDL_ttf renders each glyph once per (font, pixel size,
// outline) into shelf-packed GL texture pages; text is then drawn as
// textured quads from the batch, so a label costs no per-frame rasterising.
// Text that scales (a panel popping in) passes through many pixel sizes, each
// an atlas of its own: pages start small for small text, and an atlas not
// asked for in a while is freed, so memory follows the text on screen rather
// than every size ever shown.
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
    int page = -1;          // -1: nothing to draw (space)
    int x = 0, y = 0;       // atlas pixels, y down from the page's first row
    int w = 0, h = 0;       // cell size, pixels
    int advance = 0;        // pixels to the next pen position
    bool rendered = false;  // false: only measured so far (page, x, y, w, h not set)
};

class GlyphAtlas {
public:
    GlyphAtlas(TTF_Font* font, TTF_Font* metricsFont, int pixelSize, int outline);
    ~GlyphAtlas();
    // The glyph, rendered into a page at first use.
    const Glyph& Get(uint32_t codepoint);
    // Its advance alone: measuring text (a best fit trying sizes) renders nothing.
    int Advance(uint32_t codepoint) { return Measured(codepoint).advance; }
    int Kerning(uint32_t a, uint32_t b);
    GLuint pageTexture(int page) const { return pages_[static_cast<size_t>(page)].texture; }
    int pageSize(int page) const { return pages_[static_cast<size_t>(page)].size; }
    int pageCount() const { return static_cast<int>(pages_.size()); }
    size_t pageBytes() const;
    // Pages are square powers of two (texel coordinates stay exact), the
    // first one room for about a dozen glyphs, each next one twice as wide.
    static constexpr int kMinPageSize = 64, kMaxPageSize = 512;
    int ascent() const { return ascent_; }
    int lineSkip() const { return lineSkip_; }
    int height() const { return height_; }
    int outline() const { return outline_; }

private:
    struct Page {
        GLuint texture = 0;
        int size = 0;
        int shelfX = 0, shelfY = 0, shelfH = 0;
    };
    uint32_t Shown(uint32_t codepoint) const;
    Glyph& Measured(uint32_t codepoint);
    bool Place(int w, int h, int& page, int& x, int& y);
    void AddPage(int size);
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
    // The frame being drawn: what Atlas marks as used.
    void BeginFrame(uint64_t frame) { frame_ = frame; }
    // nullptr when the fonts could not be opened (text is then skipped).
    // Valid until the next Sweep.
    GlyphAtlas* Atlas(bool bold, int pixelSize, int outline);
    // Frees the atlases (their pages and fonts) not asked for in the last
    // idleFrames frames; drawing their text again renders it again, the same.
    void Sweep(uint64_t idleFrames);
    int atlasCount() const { return static_cast<int>(atlases_.size()); }
    int64_t atlasesMade() const { return made_; }
    int pageCount() const;
    size_t pageBytes() const;

private:
    using Key = std::tuple<bool, int, int>;  // bold, pixel size, outline
    struct Entry {
        std::unique_ptr<GlyphAtlas> atlas;
        uint64_t lastUse = 0;
    };
    TTF_Font* Open(bool bold, int pixelSize, int outline);
    bool ok_ = false;
    bool initedTtf_ = false;
    uint64_t frame_ = 0;
    int64_t made_ = 0;
    std::string regularPath_, boldPath_;
    std::map<Key, TTF_Font*> fonts_;
    std::map<Key, Entry> atlases_;
};

// Decodes the next UTF-8 code point at i (advancing i); invalid bytes read as '?'.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace eng::gl_detail
