// Textures and mesh buffers: uploads, power-of-two resampling and mipmap
// chains made on the CPU, the coarser levels of grid meshes.
#include "engine/gl/detail/Resources.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng::gl_detail {
namespace {

// The grid a mesh is laid out as (uv (i / cols, j / rows) at vertex
// j * (cols + 1) + i, two triangles per cell in cell order), or cols = 0.
GridLod FindGrid(const Mesh& m) {
    GridLod g;
    const size_t n = m.positions.size();
    if (n < 9 || m.uvs.size() != n || m.normals.size() != n) return g;
    size_t cols = 0;
    while (cols + 1 < n && m.uvs[cols + 1].y == 0.0f && m.uvs[cols + 1].x > m.uvs[cols].x) ++cols;
    if (cols < 2 || n % (cols + 1) != 0) return g;
    const size_t rows = n / (cols + 1) - 1;
    if (rows < 2 || m.indices.size() != cols * rows * 6) return g;
    const auto at = [cols](size_t i, size_t j) { return static_cast<uint32_t>(j * (cols + 1) + i); };
    for (size_t j = 0; j <= rows; ++j)
        for (size_t i = 0; i <= cols; ++i) {
            const Vector2 uv = m.uvs[at(i, j)];
            if (std::abs(uv.x - float(i) / float(cols)) > 1e-5f || std::abs(uv.y - float(j) / float(rows)) > 1e-5f)
                return g;
        }
    for (size_t j = 0; j < rows; ++j)
        for (size_t i = 0; i < cols; ++i) {
            const uint32_t* q = &m.indices[(j * cols + i) * 6];
            const uint32_t a = at(i, j), c = at(i + 1, j + 1), b = at(i + 1, j), d = at(i, j + 1);
            const bool plain = q[1] == b && q[5] == d, swapped = q[1] == d && q[5] == b;
            if (q[0] != a || q[2] != c || q[3] != a || q[4] != c || !(plain || swapped)) return g;
        }
    const auto angle = [](Vector3 p, Vector3 q) {
        const float l = glm::length(p) * glm::length(q);
        return l > 1e-12f ? std::acos(std::clamp(glm::dot(p, q) / l, -1.0f, 1.0f)) : 0.0f;
    };
    for (size_t j = 0; j <= rows; ++j)
        for (size_t i = 0; i <= cols; ++i) {
            if (i < cols) {
                g.edgeI = std::max(g.edgeI, glm::distance(m.positions[at(i, j)], m.positions[at(i + 1, j)]));
                g.angleI = std::max(g.angleI, angle(m.normals[at(i, j)], m.normals[at(i + 1, j)]));
            }
            if (j < rows) {
                g.edgeJ = std::max(g.edgeJ, glm::distance(m.positions[at(i, j)], m.positions[at(i, j + 1)]));
                g.angleJ = std::max(g.angleJ, angle(m.normals[at(i, j)], m.normals[at(i, j + 1)]));
            }
        }
    g.cols = static_cast<int>(cols), g.rows = static_cast<int>(rows);
    return g;
}

// Appends the triangles of the grid taken every ki-th column and kj-th row
// (the last line always kept), each coarse cell wound as the fine cell at its
// corner.
void AppendGridLevel(const Mesh& m, const GridLod& g, int ki, int kj, std::vector<uint32_t>& out) {
    const auto lines = [](int n, int k) {
        std::vector<int> v;
        for (int x = 0; x < n; x += k) v.push_back(x);
        v.push_back(n);
        return v;
    };
    const std::vector<int> is = lines(g.cols, ki), js = lines(g.rows, kj);
    const auto at = [&g](int i, int j) { return static_cast<uint32_t>(j * (g.cols + 1) + i); };
    for (size_t y = 0; y + 1 < js.size(); ++y)
        for (size_t x = 0; x + 1 < is.size(); ++x) {
            const int i0 = is[x], i1 = is[x + 1], j0 = js[y], j1 = js[y + 1];
            const uint32_t a = at(i0, j0), b = at(i1, j0), c = at(i1, j1), d = at(i0, j1);
            const bool swapped = m.indices[(static_cast<size_t>(j0) * g.cols + i0) * 6 + 1] != at(i0 + 1, j0);
            if (swapped) out.insert(out.end(), {a, d, c, a, c, b});
            else out.insert(out.end(), {a, b, c, a, c, d});
        }
}

// The coarsest step (1, 2 or 4) along one grid direction whose facets stay
// within kLodErrorPixels of the fine surface: a chord of e pixels turning by
// theta bulges about e * theta / 8 from the arc it cuts.
constexpr float kLodErrorPixels = 0.3f;
int LodStep(float edgePixels, float angle) {
    int step = 1;
    for (int k : {2, 4}) {
        const float e = edgePixels * float(k), t = angle * float(k);
        if (e * t / 8 > kLodErrorPixels || t > 1.1f) break;  // 1.1 rad: a tube keeps six sides or more
        step = k;
    }
    return step;
}

int NextPow2(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// An RGBA8 picture resampled to nw x nh, bilinear between texel centres,
// clamped at the edges.
void ResampleBilinear(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst, int nw, int nh) {
    dst.resize(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        const float fy = std::clamp((static_cast<float>(y) + 0.5f) * h / nh - 0.5f, 0.0f, float(h - 1));
        const int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, h - 1);
        const float ty = fy - static_cast<float>(y0);
        for (int x = 0; x < nw; ++x) {
            const float fx = std::clamp((static_cast<float>(x) + 0.5f) * w / nw - 0.5f, 0.0f, float(w - 1));
            const int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, w - 1);
            const float tx = fx - static_cast<float>(x0);
            const uint8_t* a = &src[(static_cast<size_t>(y0) * w + x0) * 4];
            const uint8_t* b = &src[(static_cast<size_t>(y0) * w + x1) * 4];
            const uint8_t* c = &src[(static_cast<size_t>(y1) * w + x0) * 4];
            const uint8_t* d = &src[(static_cast<size_t>(y1) * w + x1) * 4];
            uint8_t* o = &dst[(static_cast<size_t>(y) * nw + x) * 4];
            for (int k = 0; k < 4; ++k) {
                const float top = a[k] + (b[k] - a[k]) * tx, bottom = c[k] + (d[k] - c[k]) * tx;
                o[k] = static_cast<uint8_t>(std::lround(top + (bottom - top) * ty));
            }
        }
    }
}

// The next mipmap level of an RGBA8 picture: each texel the mean of the 2x2
// (or, along an odd edge, 2x1 / 1x1) texels it covers. Made on the CPU rather
// than by glGenerateMipmap, which a software rasteriser runs as blit draws
// with shaders of their own, compiled at first use: tens of milliseconds of
// start-up for a few kilobytes of pixels.
void DownsampleLevel(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst, int& nw, int& nh) {
    nw = std::max(1, w / 2), nh = std::max(1, h / 2);
    dst.resize(static_cast<size_t>(nw) * nh * 4);
    for (int y = 0; y < nh; ++y) {
        const int y0 = std::min(y * 2, h - 1), y1 = std::min(y * 2 + 1, h - 1);
        for (int x = 0; x < nw; ++x) {
            const int x0 = std::min(x * 2, w - 1), x1 = std::min(x * 2 + 1, w - 1);
            const uint8_t* a = &src[(static_cast<size_t>(y0) * w + x0) * 4];
            const uint8_t* b = &src[(static_cast<size_t>(y0) * w + x1) * 4];
            const uint8_t* c = &src[(static_cast<size_t>(y1) * w + x0) * 4];
            const uint8_t* d = &src[(static_cast<size_t>(y1) * w + x1) * 4];
            uint8_t* o = &dst[(static_cast<size_t>(y) * nw + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = static_cast<uint8_t>((a[k] + b[k] + c[k] + d[k] + 2) / 4);
        }
    }
}

// Uploads an RGBA8 picture's level in the layout of BGRA bytes (an unsized
// GL_RGBA given GL_BGRA data: Mesa then stores it as B8G8R8A8, the only
// layout llvmpipe's linear path samples).
void TexLevel(int level, int w, int h, const uint8_t* rgba) {
    std::vector<uint8_t> bgra(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = rgba[i + 2], bgra[i + 1] = rgba[i + 1], bgra[i + 2] = rgba[i], bgra[i + 3] = rgba[i + 3];
    }
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, bgra.data());
}

}  // namespace

GridLod::Range LevelFor(const MeshBuffers& b, const Matrix4& model, const Matrix4& viewProj, float viewportW,
                        float viewportH) {
    if (b.lod.cols == 0 || viewportW <= 0 || viewportH <= 0) return {0, static_cast<uint32_t>(b.count)};
    // Pixels per object unit at the mesh's centre, the largest over the
    // model's axes and the screen's.
    const Matrix4 m = viewProj * model;
    const Vector4 c = m * Vector4(0.5f * (b.boundsMin + b.boundsMax), 1);
    if (c.w <= 1e-6f) return {0, static_cast<uint32_t>(b.count)};
    float pixels = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const Vector4 d = m[axis];
        // Derivative of the projected point along the axis: (d.xy * w - c.xy * d.w) / w^2.
        const float dx = (d.x * c.w - c.x * d.w) / (c.w * c.w) * 0.5f * viewportW;
        const float dy = (d.y * c.w - c.y * d.w) / (c.w * c.w) * 0.5f * viewportH;
        pixels = std::max(pixels, std::sqrt(dx * dx + dy * dy));
    }
    const int si = LodStep(b.lod.edgeI * pixels, b.lod.angleI), sj = LodStep(b.lod.edgeJ * pixels, b.lod.angleJ);
    const auto index = [](int step) { return step == 4 ? 2 : step == 2 ? 1 : 0; };
    return b.lod.ranges[index(si) * GridLod::kSteps + index(sj)];
}

bool SampledMagnified(const Mesh& mesh, const Matrix4& m, Vector2 texels, float vw, float vh, bool cullBack) {
    constexpr size_t kMaxTriangles = 64;
    // The bound below sums the four derivatives, which is at least any
    // length a sampler takes of them; the margin covers one that scales its
    // estimate up to the diagonal (a factor of up to the root of two).
    constexpr float kMaxTexelsPerPixel = 0.7f;
    const bool affine = m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
    const size_t triangles = mesh.indices.size() / 3;
    if (!affine || triangles == 0 || triangles > kMaxTriangles || mesh.uvs.size() < mesh.positions.size()) return false;
    const auto screen = [&](uint32_t i) {
        const Vector4 c = m * Vector4(mesh.positions[i], 1);
        return Vector2((c.x * 0.5f + 0.5f) * vw, (c.y * 0.5f + 0.5f) * vh);
    };
    for (size_t t = 0; t < triangles; ++t) {
        const uint32_t i0 = mesh.indices[3 * t], i1 = mesh.indices[3 * t + 1], i2 = mesh.indices[3 * t + 2];
        const Vector2 s0 = screen(i0), e1 = screen(i1) - s0, e2 = screen(i2) - s0;
        const float det = e1.x * e2.y - e1.y * e2.x;
        // Seen edge on (under a thousandth of a pixel) or from behind while
        // back faces are culled: it shows no pixel. Front faces wind
        // clockwise on screen (the pass's glFrontFace).
        if (std::fabs(det) < 1e-3f || (cullBack && det > 0)) continue;
        const Vector2 t1 = (mesh.uvs[i1] - mesh.uvs[i0]) * texels, t2 = (mesh.uvs[i2] - mesh.uvs[i0]) * texels;
        // Texels per pixel along the screen's x and y: [t1 t2] times the inverse of [e1 e2].
        const Vector2 dx = (t1 * e2.y - t2 * e1.y) / det, dy = (t2 * e1.x - t1 * e2.x) / det;
        if (std::fabs(dx.x) + std::fabs(dx.y) > kMaxTexelsPerPixel ||
            std::fabs(dy.x) + std::fabs(dy.y) > kMaxTexelsPerPixel)
            return false;
    }
    return true;
}

GpuResources::~GpuResources() {
    for (auto& [id, m] : meshes_) FreeMesh(m);
    for (auto& [id, t] : textures_) glDeleteTextures(1, &t.tex);
    glDeleteTextures(1, &whiteTex);
    glDeleteTextures(1, &whiteMipTex);
    glDeleteSamplers(1, &samplerBatch);
    glDeleteSamplers(1, &samplerLit);
    glDeleteSamplers(1, &samplerMagnified);
}

void GpuResources::Init() {
    // Batch pictures (sprites, glyphs, dots) are drawn near their own
    // size: bilinear is enough. Mesh textures (wood, ball) shrink a lot
    // on a tilted floor or a small ball: trilinear, repeating.
    glGenSamplers(1, &samplerBatch);
    glSamplerParameteri(samplerBatch, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplerBatch, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(samplerBatch, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(samplerBatch, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &samplerLit);
    glSamplerParameteri(samplerLit, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplerLit, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(samplerLit, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(samplerLit, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenSamplers(1, &samplerMagnified);
    glSamplerParameteri(samplerMagnified, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(samplerMagnified, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glSamplerParameteri(samplerMagnified, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(samplerMagnified, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Two white pictures: 1x1 for the batch (level 0 only, as every
    // batch picture), 2x2 with its 1x1 level for meshes (power-of-two,
    // full chain, as every mesh texture). A software rasteriser keys
    // its compiled shaders on those traits, so an untextured draw then
    // shares the shader of a textured one.
    const uint8_t white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    TexLevel(0, 1, 1, white);
    glGenTextures(1, &whiteMipTex);
    glBindTexture(GL_TEXTURE_2D, whiteMipTex);
    TexLevel(0, 2, 2, white);
    TexLevel(1, 1, 1, white);
}

GLuint GpuResources::Texture(const std::shared_ptr<const Image2D>& img, bool mipmapped) {
    if (!img || img->rgba.empty()) return mipmapped ? whiteMipTex : whiteTex;
    auto it = textures_.find(img->id);
    if (it == textures_.end()) {
        TextureEntry e;
        e.source = img;
        glGenTextures(1, &e.tex);
        glBindTexture(GL_TEXTURE_2D, e.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        TexLevel(0, img->width, img->height, img->rgba.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        e.texels = Vector2(static_cast<float>(img->width), static_cast<float>(img->height));
        it = textures_.emplace(img->id, e).first;
    }
    TextureEntry& e = it->second;
    if (mipmapped && !e.mipmapped) {
        glBindTexture(GL_TEXTURE_2D, e.tex);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        int w = img->width, h = img->height, level = 0;
        const std::vector<uint8_t>* src = &img->rgba;
        std::vector<uint8_t> bufs[2], pot;
        // Power-of-two sizes for every mesh texture (a repeating wrap
        // costs less there, and they share one compiled shader on a
        // software rasteriser); texture coordinates are 0..1, so a
        // resampled picture maps as the original did.
        const int pw = NextPow2(w), ph = NextPow2(h);
        if (pw != w || ph != h) {
            ResampleBilinear(img->rgba, w, h, pot, pw, ph);
            TexLevel(0, pw, ph, pot.data());
            src = &pot, w = pw, h = ph;
            e.texels = Vector2(static_cast<float>(pw), static_cast<float>(ph));
        }
        while (w > 1 || h > 1) {
            int nw = 0, nh = 0;
            std::vector<uint8_t>& dst = bufs[level & 1];
            DownsampleLevel(*src, w, h, dst, nw, nh);
            ++level;
            TexLevel(level, nw, nh, dst.data());
            src = &dst, w = nw, h = nh;
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        e.mipmapped = true;
    }
    return e.tex;
}

Vector2 GpuResources::Texels(const std::shared_ptr<const Image2D>& img) const {
    const auto it = img ? textures_.find(img->id) : textures_.end();
    return it == textures_.end() ? Vector2(1) : it->second.texels;
}

MeshBuffers* GpuResources::Buffers(const MeshPtr& mesh) {
    if (!mesh || mesh->indices.empty()) return nullptr;
    MeshBuffers& b = meshes_[mesh->id];
    if (b.vao && b.version == mesh->version) return &b;
    if (!b.vao) {
        glGenVertexArrays(1, &b.vao);
        glGenBuffers(1, &b.vbo);
        glGenBuffers(1, &b.ibo);
    }
    b.source = mesh;
    b.version = mesh->version;
    b.boundsMin = mesh->boundsMin();
    b.boundsMax = mesh->boundsMax();
    // Interleaved position, normal, uv; missing normals point at the camera, missing uvs are 0.
    std::vector<float> data;
    data.reserve(mesh->positions.size() * 8);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        const Vector3 p = mesh->positions[i];
        const Vector3 n = i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 0, -1);
        const Vector2 uv = i < mesh->uvs.size() ? mesh->uvs[i] : Vector2(0);
        data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    }
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    b.flatFaces = true;
    for (size_t t = 0; t + 2 < mesh->indices.size() && b.flatFaces; t += 3) {
        const auto normal = [&](uint32_t i) { return i < mesh->normals.size() ? mesh->normals[i] : Vector3(0, 0, -1); };
        const Vector3 n = normal(mesh->indices[t]);
        b.flatFaces = normal(mesh->indices[t + 1]) == n && normal(mesh->indices[t + 2]) == n;
    }
    // The full index list, then the grid's coarser levels after it.
    b.lod = FindGrid(*mesh);
    std::vector<uint32_t> idx = mesh->indices;
    if (b.lod.cols > 0) {
        constexpr int kStep[GridLod::kSteps] = {1, 2, 4};
        for (int si = 0; si < GridLod::kSteps; ++si)
            for (int sj = 0; sj < GridLod::kSteps; ++sj) {
                GridLod::Range& r = b.lod.ranges[si * GridLod::kSteps + sj];
                r.first = static_cast<uint32_t>(idx.size());
                if (si == 0 && sj == 0) r.first = 0;
                else AppendGridLevel(*mesh, b.lod, kStep[si], kStep[sj], idx);
                r.count = si == 0 && sj == 0 ? static_cast<uint32_t>(mesh->indices.size())
                                             : static_cast<uint32_t>(idx.size()) - r.first;
            }
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = 8 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    b.count = static_cast<GLsizei>(mesh->indices.size());
    return &b;
}

void GpuResources::Sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.source.expired()) {
            FreeMesh(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.source.expired()) {
            glDeleteTextures(1, &it->second.tex);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// ------------------------------------------------------------ caches
void GpuResources::FreeMesh(MeshBuffers& m) {
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
    glDeleteVertexArrays(1, &m.vao);
}

}  // namespace eng::gl_detail
