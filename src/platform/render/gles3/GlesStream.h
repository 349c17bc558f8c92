#pragma once
#include <GLES3/gl3.h>

namespace platform {

// Vertex data written anew every frame: a ring of buffers, each sized once (grown by doubling
// when a scene needs more, at load) and then only written in place. The GPU may still read
// the buffer of a frame before; the ring gives it kCount frames before that one is written
// again, so neither a wait nor a fresh allocation in the driver (orphaning) is needed.
class GlesStream {
public:
    static constexpr int kCount = 3;

    void Init() { glGenBuffers(kCount, names_); }
    void Shutdown() {
        glDeleteBuffers(kCount, names_);
        for (int i = 0; i < kCount; ++i) {
            names_[i] = 0;
            capacity_[i] = 0;
        }
    }
    // Binds the next buffer of the ring to `target` and writes `bytes` of `data` at its start;
    // returns the buffer, which stays bound.
    GLuint Write(GLenum target, const void* data, GLsizeiptr bytes) {
        next_ = (next_ + 1) % kCount;
        glBindBuffer(target, names_[next_]);
        if (bytes > capacity_[next_]) {
            GLsizeiptr& capacity = capacity_[next_];
            while (capacity < bytes) capacity = capacity ? capacity * 2 : 64 * 1024;
            glBufferData(target, capacity, nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes > 0) glBufferSubData(target, 0, bytes, data);
        return names_[next_];
    }

private:
    GLuint names_[kCount] = {};
    GLsizeiptr capacity_[kCount] = {};
    int next_ = 0;
};

}  // namespace platform
