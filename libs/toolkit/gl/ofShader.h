// ofShader: one GLSL program object with its attached shaders.
// Uniforms are set by name: the location is looked up on every call and a name the program does
// not use (location -1) is skipped silently. OpenGL names are plain unsigned ints here so that this
// header does not drag the GL headers into its users.
#pragma once

#include "ofMatrix4x4.h"

#include <map>
#include <string>

class ofShader {
public:
    // Vertex attribute locations every program binds before linking (bindDefaults).
    static const int POSITION_ATTRIBUTE;  // 0, "position"
    static const int COLOR_ATTRIBUTE;     // 1, "color"
    static const int NORMAL_ATTRIBUTE;    // 2, "normal"
    static const int TEXCOORD_ATTRIBUTE;  // 3, "texcoord"

    ofShader() = default;
    ~ofShader();
    ofShader(const ofShader&) = delete;
    ofShader& operator=(const ofShader&) = delete;

    // type: GL_VERTEX_SHADER or GL_FRAGMENT_SHADER. Creates the program on first use.
    // Logs and returns false when the source does not compile.
    bool setupShaderFromSource(unsigned int type, const std::string& source);
    // Binds "position", "color", "normal", "texcoord" to locations 0..3.
    void bindDefaults();
    void bindAttribute(unsigned int location, const std::string& name);
    // Attaches the compiled shaders and links; logs and returns false on failure.
    bool linkProgram();
    void unload();

    // glUseProgram; logs and does nothing when not loaded.
    void begin() const;
    void end() const;

    bool isLoaded() const { return bLoaded; }
    unsigned int getProgram() const { return program; }
    // Compiled shader of that type, 0 when none.
    unsigned int getShader(unsigned int type) const;
    int getUniformLocation(const std::string& name) const;
    int getAttributeLocation(const std::string& name) const;

    // These act on this program; the program must be current (begin()).
    void setUniform1i(const std::string& name, int v) const;
    void setUniform1f(const std::string& name, float v) const;
    void setUniform4f(const std::string& name, float v1, float v2, float v3, float v4) const;
    void setUniformMatrix4f(const std::string& name, const ofMatrix4x4& m) const;

private:
    // Looks the uniform up by name and, when the program uses it, calls set(location); a name
    // the program does not use is skipped silently.
    template <class Set>
    void upload(const std::string& name, Set set) const;

    unsigned int program = 0;
    std::map<unsigned int, unsigned int> shaders;  // GL type -> shader name, owned
    bool bLoaded = false;
};
