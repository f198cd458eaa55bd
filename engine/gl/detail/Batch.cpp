/*
 * Collects triangles on the CPU and sends them to OpenGL by one of two routes. Init must come
 * first; then SetState chooses the look and Quad, or a caller writing to the public lists after
 * Reserve, adds geometry. Outside recording, Flush uploads and draws at once; during recording it
 * only marks where a run ends, and EndRecording uploads the lot for UseRecorded and DrawSegment to
 * replay. The recording flag decides the route, and drawBuffers_ remembers which buffer set the
 * next segment is drawn from.
 */
#include "engine/gl/detail/Batch.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/gl/GL.h"

namespace eng::gl_detail {

// Needs the context still current. Names that are still 0 are ignored by the delete calls.
Batch::~Batch() {
    for (Buffers* b : {&recorded_, &immediate_}) {
        glDeleteBuffers(1, &b->vbo);
        glDeleteBuffers(1, &b->ibo);
        glDeleteVertexArrays(1, &b->vao);
    }
}

void Batch::Init(const Setup& setup) {
    setup_ = setup;
    for (Buffers* b : {&recorded_, &immediate_}) {
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
        glGenBuffers(1, &b->ibo);
        glBindVertexArray(b->vao);
        glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
        // The index buffer binding is stored in the bound vertex array, so drawing later only has
        // to bind the vao.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, pos)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vtx), reinterpret_cast<void*>(offsetof(Vtx, uv)));
        glEnableVertexAttribArray(2);
        // Normalised bytes: 255 reaches the shader as 1.0.
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vtx),
                              reinterpret_cast<void*>(offsetof(Vtx, color)));
        glBindVertexArray(0);
    }
    verts.reserve(16384);
    indices.reserve(32768);
}

void Batch::Begin(const Matrix4& viewProj) {
    // Pending triangles belong to the old matrix, so they must leave before it is replaced.
    Flush();
    viewProj_ = viewProj;
}

void Batch::SetState(GLuint tex, Sampling sampling, Blend blend) {
    if (tex == curTex_ && sampling == curSampling_ && blend == curBlend_) return;
    // Must run before the fields change, since Flush labels the collected triangles with the
    // current state.
    Flush();
    curTex_ = tex, curSampling_ = sampling, curBlend_ = blend;
}

uint32_t Batch::Reserve(size_t n) {
    // Flushing empties the lists, so the returned index restarts at 0: with 59998 vertices held,
    // asking for 4 gives 60002 and flushes. While recording, Flush would empty nothing, so the
    // list simply grows.
    if (!recording_ && verts.size() + n > 60000) Flush();
    return static_cast<uint32_t>(verts.size());
}

void Batch::CloseSegment() {
    const auto n = static_cast<uint32_t>(indices.size());
    // An empty run adds no segment, so closing twice is harmless. With segStart_ at 6 and 18
    // indices, the segment is first 6, count 12.
    if (n > segStart_)
        segments.push_back({curTex_ ? curTex_ : setup_.whiteTex, static_cast<int>(curSampling_),
                            static_cast<int>(curBlend_), segStart_, n - segStart_});
    segStart_ = n;
}

// Orphan and refill: the driver hands a fresh block instead of stalling.
void Batch::Upload(Buffers& b) {
    const size_t vbytes = verts.size() * sizeof(Vtx), ibytes = indices.size() * sizeof(uint32_t);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    // Grows at least twofold: from 1000 bytes, a need of 1500 gives 2000 and a need of 5000 gives
    // 5000. Capacity never shrinks.
    if (vbytes > b.vboCapacity) b.vboCapacity = std::max(vbytes, b.vboCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), verts.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    if (ibytes > b.iboCapacity) b.iboCapacity = std::max(ibytes, b.iboCapacity * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.iboCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), indices.data());
    // An immediate draw therefore redirects later segments, and UseRecorded must be called again
    // before replaying more of the pass.
    drawBuffers_ = &b;
}

// Sets its program, texture, sampler and blend function on each call, but leaves enabling blending
// and the depth state to the caller.
void Batch::DrawSegment(const Segment& sg) {
    glUseProgram(setup_.program);
    glUniformMatrix4fv(setup_.viewProjLoc, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glUniform1i(setup_.texLoc, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sg.tex);
    // The pictures are copied texel for texel: their own nearest
    // filtering is exact and costs a software rasteriser less.
    const bool picture = (setup_.pictures[0] && sg.tex == *setup_.pictures[0]) ||
                         (setup_.pictures[1] && sg.tex == *setup_.pictures[1]);
    glBindSampler(0, picture ? 0 : setup_.sampler);
    glUniform1f(setup_.tileULoc, sg.sampling == static_cast<int>(Sampling::Repeat) ? 1.0f : 0.0f);
    // Additive light adds to the colour and leaves the target's alpha as it was.
    if (sg.blend == static_cast<int>(Blend::Additive)) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(drawBuffers_->vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sg.count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(sg.first) * sizeof(uint32_t)));
    glBindVertexArray(0);
    ++setup_.stats->drawCalls;
    setup_.stats->triangles += static_cast<int>(sg.count / 3);
}

void Batch::Quad(const Vector3 p[4], const Vector2 uv[4], uint32_t color) {
    // Reserve comes before the pushes because it may flush and so change the base.
    const uint32_t base = Reserve(4);
    for (int i = 0; i < 4; ++i) verts.push_back({p[i], uv[i], color});
    // Two triangles share the diagonal from corner 0 to corner 2, so corners must be given in
    // order around the quad. Base 8 gives 8, 9, 10 and 8, 10, 11.
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    ++setup_.stats->batchedQuads;
}

void Batch::Flush() {
    if (recording_) {
        CloseSegment();
        return;
    }
    if (indices.empty()) {
        // Vertices no index refers to are dropped, so the next batch starts from 0.
        verts.clear();
        return;
    }
    Upload(immediate_);
    DrawSegment({curTex_ ? curTex_ : setup_.whiteTex, static_cast<int>(curSampling_), static_cast<int>(curBlend_), 0,
                 static_cast<uint32_t>(indices.size())});
    verts.clear();
    indices.clear();
}

void Batch::FlushShaded() {
    // A recording cannot hold this shader choice, so there the triangles become an ordinary
    // segment.
    if (recording_ || indices.empty()) {
        Flush();
        return;
    }
    Upload(immediate_);
    glUseProgram(setup_.shadeProgram);
    glUniformMatrix4fv(setup_.shadeViewProjLoc, 1, GL_FALSE, glm::value_ptr(viewProj_));
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(immediate_.vao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++setup_.stats->drawCalls;
    setup_.stats->triangles += static_cast<int>(indices.size() / 3);
    verts.clear();
    indices.clear();
}

void Batch::BeginRecording() {
    // Draws anything still waiting before the lists are cleared for the recording.
    Flush();
    verts.clear(), indices.clear(), segments.clear();
    segStart_ = 0;
    recording_ = true;
}

void Batch::EndRecording() {
    recording_ = false;
    // The last run must already be closed with CloseSegment, as none is closed here. The segments
    // outlive the vertices, since replay reads them until the next BeginRecording.
    Upload(recorded_);
    verts.clear(), indices.clear();
}

void Batch::UseRecorded(const Matrix4& viewProj) {
    viewProj_ = viewProj;
    drawBuffers_ = &recorded_;
}

}  // namespace eng::gl_detail
