/*
 * Compiles GLSL sources, links them into one program object and sets its uniforms. The order of
 * calls matters: setupShaderFromSource() for each stage, then bindDefaults(), then linkProgram(),
 * and only then begin() and the uniform setters. The program name, the map of compiled shaders and
 * bLoaded carry the state between these steps, and unload() returns all three to their initial
 * values. Apart from unloading an object that never compiled anything, the work needs a current
 * OpenGL context.
 */
#include "ofShader.h"

#include "ofLog.h"

#include <GL/glew.h>

#include <vector>

const int ofShader::POSITION_ATTRIBUTE = 0;
const int ofShader::COLOR_ATTRIBUTE = 1;
const int ofShader::NORMAL_ATTRIBUTE = 2;
const int ofShader::TEXCOORD_ATTRIBUTE = 3;

namespace {
std::string typeName(unsigned int type) {
    switch (type) {
    case GL_VERTEX_SHADER: return "GL_VERTEX_SHADER";
    case GL_FRAGMENT_SHADER: return "GL_FRAGMENT_SHADER";
    case GL_GEOMETRY_SHADER: return "GL_GEOMETRY_SHADER";
    }
    return "UNKNOWN SHADER TYPE";
}

// Shaders and programs keep their info logs behind the same pair of calls.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getParameter, PFNGLGETSHADERINFOLOGPROC getLog) {
    // The reported length counts the terminating null, so 1 means an empty log. With length 6 the
    // buffer receives five characters and the null, and returning it as a C string drops that
    // null.
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return "";
    std::vector<GLchar> log(length);
    getLog(object, length, nullptr, log.data());
    return log.data();
}

std::string shaderInfoLog(GLuint shader) {
    return infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string programInfoLog(GLuint program) {
    return infoLog(program, glGetProgramiv, glGetProgramInfoLog);
}
}  // namespace

ofShader::~ofShader() {
    unload();
}

bool ofShader::setupShaderFromSource(unsigned int type, const std::string& source) {
    // The program is created here rather than in a constructor, so an ofShader can exist before
    // the context does. It stays in place if the compile below fails.
    if (program == 0) {
        program = glCreateProgram();
    }
    GLuint shader = glCreateShader(type);
    const GLchar* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE) {
        ofLogError("ofShader") << "setupShaderFromSource(): " << typeName(type) << " shader failed to compile";
        // The info log is what tells which line of the source broke.
        ofLogError("ofShader") << shaderInfoLog(shader);
        // Deleted only after its log has been read. The map is untouched, so a shader compiled
        // earlier for this type remains registered.
        glDeleteShader(shader);
        return false;
    }
    ofLogVerbose("ofShader") << "setupShaderFromSource(): " << typeName(type) << " shader compiled";
    // One shader is kept per type: compiling a second vertex shader deletes the first name and
    // takes its slot in the map.
    auto existing = shaders.find(type);
    if (existing != shaders.end()) {
        glDeleteShader(existing->second);
    }
    shaders[type] = shader;
    return true;
}

void ofShader::bindDefaults() {
    if (shaders.empty()) {
        ofLogError("ofShader") << "bindDefaults(): trying to link GLSL program, but no shaders created yet";
        return;
    }
    // OpenGL applies attribute bindings at the next link, so this has to run before linkProgram().
    // The fixed locations let one vertex buffer layout serve different programs.
    bindAttribute(POSITION_ATTRIBUTE, "position");
    bindAttribute(COLOR_ATTRIBUTE, "color");
    bindAttribute(NORMAL_ATTRIBUTE, "normal");
    bindAttribute(TEXCOORD_ATTRIBUTE, "texcoord");
}

void ofShader::bindAttribute(unsigned int location, const std::string& name) {
    glBindAttribLocation(program, location, name.c_str());
}

bool ofShader::linkProgram() {
    if (shaders.empty()) {
        ofLogError("ofShader") << "linkProgram(): trying to link GLSL program, but no shaders created yet";
        return false;
    }
    for (const auto& [type, shader] : shaders) {
        ofLogVerbose("ofShader") << "linkProgram(): attaching " << typeName(type) << " shader to program "
                                 << program;
        glAttachShader(program, shader);
    }
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        ofLogError("ofShader") << "checkProgramLinkStatus(): program failed to link";
        ofLogError("ofShader") << programInfoLog(program);
        // After a failed link begin() refuses the program, but the program and its shaders stay
        // allocated until unload().
        bLoaded = false;
        return false;
    }
    ofLogVerbose("ofShader") << "checkProgramLinkStatus(): program " << program << " linked";
    bLoaded = true;
    return true;
}

void ofShader::unload() {
    // Names are only non-zero once a context existed; nothing to release otherwise.
    for (const auto& entry : shaders) {
        // Detaching comes first because OpenGL only marks a shader for deletion while it is still
        // attached to a program.
        if (program != 0) glDetachShader(program, entry.second);
        glDeleteShader(entry.second);
    }
    shaders.clear();
    if (program != 0) {
        glDeleteProgram(program);
        // Zeroing the name makes a repeated unload() harmless, as when the destructor follows an
        // explicit call, and lets setupShaderFromSource() create a new program.
        program = 0;
    }
    bLoaded = false;
}

void ofShader::begin() const {
    if (!bLoaded) {
        ofLogError("ofShader") << "begin(): couldn't begin, shader not loaded";
        return;
    }
    glUseProgram(program);
}

void ofShader::end() const {
    // Leaves no program current, rather than restoring the one that was current before begin().
    if (bLoaded) glUseProgram(0);
}

unsigned int ofShader::getShader(unsigned int type) const {
    auto found = shaders.find(type);
    return found == shaders.end() ? 0 : found->second;
}

int ofShader::getUniformLocation(const std::string& name) const {
    // Without a program the answer is -1, the same value OpenGL gives for an unknown name, so
    // upload() handles both cases with one test.
    return program == 0 ? -1 : glGetUniformLocation(program, name.c_str());
}

int ofShader::getAttributeLocation(const std::string& name) const {
    return program == 0 ? -1 : glGetAttribLocation(program, name.c_str());
}

// The template can be defined here because the setters below are its only users.
template <class Set>
void ofShader::upload(const std::string& name, Set set) const {
    const GLint location = getUniformLocation(name);
    // The test is against -1 because 0 is a valid uniform location.
    if (location == -1) return;
    set(location);
}

void ofShader::setUniform1i(const std::string& name, int v) const {
    upload(name, [&](GLint location) { glUniform1i(location, v); });
}

void ofShader::setUniform1f(const std::string& name, float v) const {
    upload(name, [&](GLint location) { glUniform1f(location, v); });
}

void ofShader::setUniform4f(const std::string& name, float v1, float v2, float v3, float v4) const {
    upload(name, [&](GLint location) { glUniform4f(location, v1, v2, v3, v4); });
}

void ofShader::setUniformMatrix4f(const std::string& name, const ofMatrix4x4& m) const {
    // The storage order already is OpenGL's column-major layout: no transpose.
    upload(name, [&](GLint location) { glUniformMatrix4fv(location, 1, GL_FALSE, m.getPtr()); });
}
