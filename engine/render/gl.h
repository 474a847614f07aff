/*
 * One list of type and name pairs drives the whole loader: it is expanded below into declarations,
 * and in gl.cpp into definitions, lookups and resets. The results are function pointers that carry
 * the usual GL names inside engine::gl, so a source with "using namespace gl" writes
 * ordinary-looking GL calls that go through them. The pointers are null until Load has run and
 * again after Unload, so Load comes first, and code that may run without a context asks Loaded
 * before it issues a call. CheckErrors does that test itself and can be called at any time.
 */
#pragma once
// Our own loader for the OpenGL 3.3 core functions the renderer uses, resolved through SDL_GL_GetProcAddress
// once a context exists. Only engine/render includes this header.
#include <GL/glcorearb.h>

namespace engine::gl {

// Calls the macro X once per entry, with the pointer type and the function name. A new function
// needs one line here and nothing else. The name serves both as the C++ identifier and, turned
// into a string, as the name given to the resolver, so its spelling must be exact. The type must
// belong to that same function, because Load casts the address without a check and a mismatch
// would still compile. Every entry is mandatory: one that the driver lacks makes Load return
// false. No separator stands between entries, so X has to supply its own semicolon or be a
// complete statement.
#define BW_GL_FUNCTIONS(X)                                                         \
    X(PFNGLGETERRORPROC, glGetError)                                               \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                         \
    X(PFNGLGETSTRINGPROC, glGetString)                                             \
    X(PFNGLENABLEPROC, glEnable)                                                   \
    X(PFNGLDISABLEPROC, glDisable)                                                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                             \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                             \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                             \
    X(PFNGLCOLORMASKPROC, glColorMask)                                             \
    X(PFNGLCULLFACEPROC, glCullFace)                                               \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                             \
    X(PFNGLVIEWPORTPROC, glViewport)                                               \
    X(PFNGLSCISSORPROC, glScissor)                                                 \
    X(PFNGLCLEARPROC, glClear)                                                     \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                           \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                           \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                     \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                         \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                           \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                           \
    X(PFNGLDRAWBUFFERPROC, glDrawBuffer)                                           \
    X(PFNGLFINISHPROC, glFinish)                                                   \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                         \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                   \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                         \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                     \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                           \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                     \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                     \
    X(PFNGLTEXPARAMETERFVPROC, glTexParameterfv)                                   \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                   \
    X(PFNGLTEXBUFFERPROC, glTexBuffer)                                             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                           \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                     \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                           \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                           \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                     \
    X(PFNGLBINDBUFFERBASEPROC, glBindBufferBase)                                   \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                 \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                           \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                 \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                 \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, glDisableVertexAttribArray)               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                         \
    X(PFNGLVERTEXATTRIB4FPROC, glVertexAttrib4f)                                   \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                           \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, glDrawElementsBaseVertex)                   \
    X(PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC, glDrawElementsInstancedBaseVertex) \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                       \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                       \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                     \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                         \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                               \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                       \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                           \
    X(PFNGLBINDFRAGDATALOCATIONPROC, glBindFragDataLocation)                       \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                         \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                       \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                             \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                     \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                           \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                           \
    X(PFNGLGETACTIVEUNIFORMPROC, glGetActiveUniform)                               \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, glGetUniformBlockIndex)                       \
    X(PFNGLGETACTIVEUNIFORMBLOCKIVPROC, glGetActiveUniformBlockiv)                 \
    X(PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC, glGetActiveUniformBlockName)             \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, glUniformBlockBinding)                         \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                             \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                             \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                             \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                             \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                             \
    X(PFNGLUNIFORM1FVPROC, glUniform1fv)                                           \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                           \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                               \
    X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)                                 \
    X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)                           \
    X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)                                 \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)                       \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, glFramebufferRenderbuffer)                 \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus)                   \
    X(PFNGLGENRENDERBUFFERSPROC, glGenRenderbuffers)                               \
    X(PFNGLDELETERENDERBUFFERSPROC, glDeleteRenderbuffers)                         \
    X(PFNGLBINDRENDERBUFFERPROC, glBindRenderbuffer)                               \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, glRenderbufferStorageMultisample)   \
    X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)

// The entry for glGetError becomes "extern PFNGLGETERRORPROC glGetError;". The extern matters
// because several sources include this header: without it each of them would define its own
// pointer, and the link would fail on duplicate symbols. The single definition of each pointer
// comes from BW_GL_DEFINE in gl.cpp, which expands the same list in the same namespace, so
// declarations and definitions cannot drift apart.
#define BW_GL_DECLARE(type, name) extern type name;
// Expanding inside engine::gl keeps these variables apart from global functions of the same name
// that a GL library may export. glcorearb.h supplies the pointer types, but declares the global
// prototypes only when GL_GLEXT_PROTOTYPES is defined; defining it would make an unqualified call
// ambiguous in sources that use "using namespace gl". The helper macro is undefined right after
// this use, while BW_GL_FUNCTIONS has to stay defined, since gl.cpp expands it three more times.
BW_GL_FUNCTIONS(BW_GL_DECLARE)
#undef BW_GL_DECLARE

/// Resolves every function of the list with the given resolver; false (and logged) when one is missing.
bool Load(void* (*getProcAddress)(const char* name));
/// True once Load succeeded: a GL context exists and GPU work may be issued.
bool Loaded();
/// Forgets the functions (context destroyed).
void Unload();

/// Logs any pending GL errors with where; returns false when there were some.
bool CheckErrors(const char* where);

}  // namespace engine::gl
