/*
 * Turns pixels into textures and GLSL bodies into linked programs, each returned in an owning
 * handle. Both uploads share one helper, and the two-channel one adds a swizzle to its result; a
 * program is linked only when both of its stages compiled. An upload leaves its texture bound to
 * GL_TEXTURE_2D on the active unit, replacing what was bound there.
 */
#include "platform/render/gl_objects.h"

#include <string>

#include "platform/core/log.h"

namespace platform::gl {

namespace {
Texture upload(GLint internalFormat, GLenum format, int width, int height, const void* pixels) {
    Texture t = makeTexture();
    glBindTexture(GL_TEXTURE_2D, t.id());
    // Rows come without padding. At GL's default alignment of 4, a picture 3 pixels wide at two
    // bytes a pixel would be read as 8 bytes a row instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE,
                 pixels);
    // The default minifying filter needs mipmaps; with level 0 alone the texture would be
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}
}  // namespace

Texture uploadRgba(int width, int height, const void* pixels) {
    return upload(GL_RGBA8, GL_RGBA, width, height, pixels);
}

Texture uploadLuminanceAlpha(int width, int height, const void* pixels) {
    Texture t = upload(GL_RG8, GL_RG, width, height, pixels);
    // Sampled as (grey, grey, grey, alpha): the shaders that draw RGBA pictures draw these too.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_GREEN);
    return t;
}

namespace {
GLuint compile(GLenum kind, const char* body) {
    const bool es = epoxy_is_desktop_gl() == 0;
    // The version line must come before any other code, so `body` must not bring its own. ES
    // fragment shaders have no default float precision, hence the second line.
    const std::string source =
        std::string(es ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") +
        body;
    const char* text = source.c_str();
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        log::error("render", "shader does not compile: {}", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

Program buildProgram(const char* vertexBody, const char* fragmentBody) {
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentBody);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return Program();
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    // A shader still attached is only marked for deletion and goes with the program, so neither
    // path below has to free it.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(id, sizeof info, nullptr, info);
        log::error("render", "shader program does not link: {}", info);
        glDeleteProgram(id);
        return Program();
    }
    return Program(id);
}

}  // namespace platform::gl
