/*
 * Opens system libraries on demand and routes calls to them through small assembly stubs, each
 * with a 64-byte slot in one linker section. A stub whose slot is still null goes through
 * qrvLazyBindAndCall to qrvLazyBindSlot(), which asks bind() for the address; bind() has
 * openOnce() load the library, looks the name up and stores the result in the slot. open() walks
 * the same slots and binds those of one library ahead of use, reporting a failure instead of
 * aborting. The library number in a slot indexes both the sonames and the shared library states.
 * Other platforms get trivial versions.
 */
#include "foundation/platform/QRVPlatformLazyLibraries.h"

#include <iterator>

namespace
{
    /** The sonames, in the order of the Library enum. */
    constexpr const char* sonames[] { "libGL.so.1",        "libfreetype.so.6",   "libFLAC.so.12", "libvorbis.so.0",
                                      "libvorbisenc.so.2", "libvorbisfile.so.3", "libogg.so.0",   "libjpeg.so.62" };

    // Compares the lengths only, eight and eight, so that no enum value indexes past the table.
    // The order is not checked here: moving an enumerator means moving its soname as well.
    static_assert (std::size (sonames) == std::size (QRVPlatformLazyLibraries::allLibraries));
}

// Indexes the table directly, so the argument must be one of the enumerators. The returned pointer
// is to a string literal, which the caller neither frees nor has to copy. It stands outside the
// platform condition and therefore works in builds without stubs too.
const char* QRVPlatformLazyLibraries::getSoname (Library library) noexcept
{
    return sonames[static_cast<std::size_t> (library)];
}

#if defined(__linux__) && defined(__x86_64__)

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

// Each stub is a global, hidden function named like the library function it stands for, so that
// the linker binds JUCE's calls to it and the deliverables (linked with --as-needed) no longer
// need the library. Its slot, in the section qrv_lazy_slots, holds the function's address once
// bound, the library's number and the function's name:
//
//     stub:  load the slot's address; when bound, jump to it (every call after the first)
//            otherwise put the slot in r11 and go to the common first-call path, which keeps the
//            caller's argument registers, binds the slot and jumps to the function
//
// Nothing of the caller's frame changes, so the library function returns straight to the caller.

namespace
{
    /** One stub's binding, laid out by the assembly below. */
    struct Slot
    {
        // Must stay the first member, because the stub loads eight bytes from the slot's own
        // symbol. The assembly emits it as zero in the module's data, so a slot starts out unbound
        // without any constructor having to run.
        std::atomic<void*> function; // null until bound
        // Sits at offset 8, where the assembly writes the number with .long. It is used unchecked
        // as an index into sonames and libraries.
        std::uint32_t library;       // a QRVPlatformLazyLibraries::Library
        // The 52 bytes are what remains of 64 after 8 for the address and 4 for the number.
        // FLAC__stream_decoder_process_until_end_of_metadata has 50 characters and takes 51 with
        // its terminating zero. A name of more than 51 characters would push past the slot's end,
        // and the assembler then rejects the .org that closes the slot.
        char name[52];               // the function's name, zero-terminated
    };

    // 8 + 4 + 52 bytes give 64 without padding. The macro aligns each slot to 64 bytes and fills
    // it up to 64, so the slots follow each other without gaps and open() can step through the
    // section as an array. Changing a member means changing the macro's data lines with it.
    static_assert (sizeof (Slot) == 64, "the stubs' assembly lays slots out 64 bytes apart");
    // On x86-64 an ordinary aligned load already has acquire ordering, so the stub's movq pairs
    // with the release store in bind() without a fence.
    static_assert (std::atomic<void*>::is_always_lock_free, "the stubs read the address with a plain load");

    using QRVPlatformLazyLibraries::Library;

    /** A library's handle, once opened (or the loader's reason why not). */
    struct LibraryState
    {
        // Guards the two members below: they are written only inside the call_once in openOnce()
        // and read only after it has returned, which is why they need no lock of their own.
        std::once_flag opened;
        // Stays open once set; nothing here closes it, because bound slots keep bare addresses
        // into the library and a stub would jump into unmapped memory after a close.
        void* handle = nullptr;
        // A copy, since the text dlerror() returns may be overwritten by a later dynamic loader
        // call. Empty as long as the library has not failed to open.
        std::string error;
    };

    // One state for each soname, indexed by the same number, and shared by all stubs of that
    // library: the first glBegin and the first glEnd both go through libraries[0].
    LibraryState libraries[std::size (sonames)];

    // Returns the library's handle, or null when it could not be opened; the reason is then in the
    // library's state. The number must be a valid index into libraries.
    void* openOnce (std::uint32_t library)
    {
        auto& state = libraries[library];

        // Threads that arrive during the open wait here until it has finished. A failed open
        // counts as done too: later calls get the same null handle and the same stored reason, and
        // the loader is not asked again.
        std::call_once (state.opened, [&state, library] {
            // RTLD_NOW resolves the functions the library itself needs while it is opened, so an
            // unresolvable one shows up as a failed open, which open() can report, and not in the
            // middle of a later call. RTLD_LOCAL keeps the library's symbols out of the lookup
            // scope of libraries loaded afterwards; bind() does not need them there because it
            // searches through the handle.
            state.handle = ::dlopen (sonames[library], RTLD_NOW | RTLD_LOCAL);

            if (state.handle == nullptr)
            {
                const char* error = ::dlerror();
                // dlerror() may return null, and building a std::string from a null pointer is
                // undefined, hence the fixed text.
                state.error = error != nullptr ? error : "the dynamic loader gave no reason";
            }
        });

        return state.handle;
    }

    /** The slot's function, bound now if it was not yet; null, with the reason, when it cannot be. */
    void* bind (Slot& slot, std::string& reason)
    {
        // Reached with a bound slot when another thread bound it after this thread's stub had seen
        // null, or when open() meets a slot that an earlier call has bound. The acquire load makes
        // what the binding thread did before its store visible here.
        if (auto* function = slot.function.load (std::memory_order_acquire))
            return function;

        void* handle = openOnce (slot.library);

        if (handle == nullptr)
        {
            // Reading the shared text without a lock is possible because openOnce() has returned,
            // and the text does not change after that.
            reason = libraries[slot.library].error;
            return nullptr;
        }

        ::dlerror();
        // The dlerror() call before this discards any older message, so that the one read below
        // belongs to this lookup. Searching through the handle finds the library's function and
        // not the stub of the same name, which is hidden and lies in another module.
        void* function = ::dlsym (handle, slot.name);

        if (function == nullptr)
        {
            const char* error = ::dlerror();
            // Without a loader message the reason is made from the slot's name, for example
            // "glBegin: not found".
            reason = error != nullptr ? error : std::string (slot.name) + ": not found";
            return nullptr;
        }

        // Done last and only on success, so a slot that could not be bound stays null and its next
        // call takes the first-call path again. Two threads may both get this far for one slot;
        // they looked up the same name in the same handle and store the same address.
        slot.function.store (function, std::memory_order_release);
        return function;
    }
}

// C linkage keeps these names unmangled, as the linker's section symbols and the call in the
// assembly need them. The linker supplies __start_ and __stop_ symbols only for sections whose
// name is a valid C identifier, so a new section name must be one too, and must be changed here
// and in the stub macro together.
extern "C"
{
    // The slots, from the first stub's to past the last one's (the linker names the section's ends).
    extern Slot __start_qrv_lazy_slots[] __attribute__ ((visibility ("hidden")));
    // Points one past the last slot and must not be dereferenced. Being hidden, both symbols refer
    // to this module's own section even when another module in the process has one of the same
    // name.
    extern Slot __stop_qrv_lazy_slots[] __attribute__ ((visibility ("hidden")));

    // Hidden visibility lets the assembly's plain call reach this function directly inside a
    // shared library. The stack is aligned at that call: the stub only jumps, so 8 bytes of return
    // address are on the stack at entry; pushing rbp adds 8, the eight register pushes 64 and the
    // vector registers 128, and 208 is 13 times 16.
    __attribute__ ((visibility ("hidden"))) void* qrvLazyBindSlot (Slot* slot);

    /** The first call of a stub lands here, on the caller's thread, with the stub's slot: returns
        the function to continue into. A library that is missing here leaves nothing sound to
        continue with, so this reports it and aborts. Kept external (used) so that the assembly
        can call it by name whatever the optimiser does. */
    __attribute__ ((used, visibility ("hidden"))) void* qrvLazyBindSlot (Slot* slot)
    {
        std::string reason;

        // The address goes back in rax. The assembly moves it to r11 before it restores the saved
        // registers, because rax itself is one of them and has to reach the library function with
        // the caller's value.
        if (auto* function = bind (*slot, reason))
            return function;

        // The message names the function, the soname and the reason, since a missing library and a
        // library without this one function both end here.
        std::fprintf (stderr, "Tarvex: cannot call %s of %s: %s\n", slot->name, sonames[slot->library], reason.c_str());
        // abort() is not bound to write out buffered output, and the process may have given stderr
        // a buffer.
        std::fflush (stderr);
        // Returning is no option here: the assembly jumps to whatever address it is given, and
        // null would send it to address zero.
        std::abort();
    }
}

// The assembly, the stub macro and the tables of functions below are laid out by hand.
// clang-format off
// The common first-call path. On entry r11 holds the slot and the stack is the caller's, as at the
// stub's first instruction. Keeps every register that can carry an argument (rdi, rsi, rdx, rcx,
// r8, r9, xmm0-7, rax for the number of vector arguments of a variadic call, r10 for a static
// chain), calls qrvLazyBindSlot with the stack aligned and jumps to the function it returns.
asm (R"(
    .pushsection .text
    .p2align 4
    .type qrvLazyBindAndCall, @function
qrvLazyBindAndCall:
    .cfi_startproc
    pushq %rbp
    .cfi_def_cfa_offset 16
    .cfi_offset %rbp, -16
    movq %rsp, %rbp
    .cfi_def_cfa_register %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    pushq %r10
    subq $128, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r11, %rdi
    call qrvLazyBindSlot
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $128, %rsp
    popq %r10
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    .cfi_def_cfa %rsp, 8
    jmpq *%r11
    .cfi_endproc
    .size qrvLazyBindAndCall, .-qrvLazyBindAndCall
    .popsection
)");

// One stub and its slot (64 bytes: the address, the library's number, the name).
#define QRV_LAZY_STUB(libraryNumber, name)                                   \
    asm (".pushsection .text\n"                                              \
         ".globl " #name "\n"                                                \
         ".hidden " #name "\n"                                               \
         ".type " #name ", @function\n"                                      \
         ".p2align 4\n"                                                      \
         #name ":\n"                                                         \
         "    movq qrvLazySlot_" #name "(%rip), %r11\n"                      \
         "    testq %r11, %r11\n"                                            \
         "    jz 1f\n"                                                       \
         "    jmpq *%r11\n"                                                  \
         "1:  leaq qrvLazySlot_" #name "(%rip), %r11\n"                      \
         "    jmp qrvLazyBindAndCall\n"                                      \
         ".size " #name ", .-" #name "\n"                                    \
         ".popsection\n"                                                     \
         ".pushsection qrv_lazy_slots, \"aw\", @progbits\n"                  \
         ".p2align 6\n"                                                      \
         "qrvLazySlot_" #name ":\n"                                          \
         "    .quad 0\n"                                                     \
         "    .long " #libraryNumber "\n"                                    \
         "    .asciz \"" #name "\"\n"                                        \
         "    .org qrvLazySlot_" #name " + 64\n"                             \
         ".popsection\n");

// The macros below need plain digits, because the stub macro turns its first argument into
// assembly text, where an enumerator's name would mean nothing. This check ties those digits to
// the enum, so a reordered enum stops the build instead of sending a function's lookup to the
// wrong library.
static_assert ((int) Library::openGL == 0 && (int) Library::freeType == 1 && (int) Library::flac == 2
               && (int) Library::vorbis == 3 && (int) Library::vorbisEnc == 4 && (int) Library::vorbisFile == 5
               && (int) Library::ogg == 6 && (int) Library::jpeg == 7, "the stubs below number the libraries so");

// QRV_LAZY_OPENGL (glBegin) defines the hidden function glBegin and the slot qrvLazySlot_glBegin,
// holding a null address, the number 0 and the text "glBegin". List a function once only, as a
// second entry would define both symbols again. The name passes through this macro before it is
// turned into text, so a name that is itself a macro at this point would be replaced first; keep
// headers that define such macros out.
#define QRV_LAZY_OPENGL(name)     QRV_LAZY_STUB (0, name)
#define QRV_LAZY_FREETYPE(name)   QRV_LAZY_STUB (1, name)
#define QRV_LAZY_FLAC(name)       QRV_LAZY_STUB (2, name)
#define QRV_LAZY_VORBIS(name)     QRV_LAZY_STUB (3, name)
// Separate from number 3 because the lookup goes by handle: vorbis_encode_init_vbr belongs to
// libvorbisenc, and libvorbis does not provide it.
#define QRV_LAZY_VORBISENC(name)  QRV_LAZY_STUB (4, name)
#define QRV_LAZY_VORBISFILE(name) QRV_LAZY_STUB (5, name)
#define QRV_LAZY_OGG(name)        QRV_LAZY_STUB (6, name)
// 7 is the last valid index of the eight sonames and states. A further library needs an
// enumerator, an entry in allLibraries and in sonames, a term in the check above and a macro with
// the next number.
#define QRV_LAZY_JPEG(name)       QRV_LAZY_STUB (7, name)

// The functions JUCE 7.0.5's modules call, by library. A function missing here is linked from its
// library as before, which then is needed at load again: the deliverables test catches that.
// libGL.so.1
QRV_LAZY_OPENGL (glAccum) QRV_LAZY_OPENGL (glAlphaFunc) QRV_LAZY_OPENGL (glAreTexturesResident)
QRV_LAZY_OPENGL (glArrayElement) QRV_LAZY_OPENGL (glBegin) QRV_LAZY_OPENGL (glBindTexture)
QRV_LAZY_OPENGL (glBitmap) QRV_LAZY_OPENGL (glBlendFunc) QRV_LAZY_OPENGL (glCallList)
QRV_LAZY_OPENGL (glCallLists) QRV_LAZY_OPENGL (glClear) QRV_LAZY_OPENGL (glClearAccum)
QRV_LAZY_OPENGL (glClearColor) QRV_LAZY_OPENGL (glClearDepth) QRV_LAZY_OPENGL (glClearIndex)
QRV_LAZY_OPENGL (glClearStencil) QRV_LAZY_OPENGL (glClipPlane) QRV_LAZY_OPENGL (glColor3b)
QRV_LAZY_OPENGL (glColor3bv) QRV_LAZY_OPENGL (glColor3d) QRV_LAZY_OPENGL (glColor3dv)
QRV_LAZY_OPENGL (glColor3f) QRV_LAZY_OPENGL (glColor3fv) QRV_LAZY_OPENGL (glColor3i)
QRV_LAZY_OPENGL (glColor3iv) QRV_LAZY_OPENGL (glColor3s) QRV_LAZY_OPENGL (glColor3sv)
QRV_LAZY_OPENGL (glColor3ub) QRV_LAZY_OPENGL (glColor3ubv) QRV_LAZY_OPENGL (glColor3ui)
QRV_LAZY_OPENGL (glColor3uiv) QRV_LAZY_OPENGL (glColor3us) QRV_LAZY_OPENGL (glColor3usv)
QRV_LAZY_OPENGL (glColor4b) QRV_LAZY_OPENGL (glColor4bv) QRV_LAZY_OPENGL (glColor4d)
QRV_LAZY_OPENGL (glColor4dv) QRV_LAZY_OPENGL (glColor4f) QRV_LAZY_OPENGL (glColor4fv)
QRV_LAZY_OPENGL (glColor4i) QRV_LAZY_OPENGL (glColor4iv) QRV_LAZY_OPENGL (glColor4s)
QRV_LAZY_OPENGL (glColor4sv) QRV_LAZY_OPENGL (glColor4ub) QRV_LAZY_OPENGL (glColor4ubv)
QRV_LAZY_OPENGL (glColor4ui) QRV_LAZY_OPENGL (glColor4uiv) QRV_LAZY_OPENGL (glColor4us)
QRV_LAZY_OPENGL (glColor4usv) QRV_LAZY_OPENGL (glColorMask) QRV_LAZY_OPENGL (glColorMaterial)
QRV_LAZY_OPENGL (glColorPointer) QRV_LAZY_OPENGL (glCopyPixels) QRV_LAZY_OPENGL (glCopyTexImage1D)
QRV_LAZY_OPENGL (glCopyTexImage2D) QRV_LAZY_OPENGL (glCopyTexSubImage1D)
QRV_LAZY_OPENGL (glCopyTexSubImage2D) QRV_LAZY_OPENGL (glCullFace) QRV_LAZY_OPENGL (glDeleteLists)
QRV_LAZY_OPENGL (glDeleteTextures) QRV_LAZY_OPENGL (glDepthFunc) QRV_LAZY_OPENGL (glDepthMask)
QRV_LAZY_OPENGL (glDepthRange) QRV_LAZY_OPENGL (glDisable) QRV_LAZY_OPENGL (glDisableClientState)
QRV_LAZY_OPENGL (glDrawArrays) QRV_LAZY_OPENGL (glDrawBuffer) QRV_LAZY_OPENGL (glDrawElements)
QRV_LAZY_OPENGL (glDrawPixels) QRV_LAZY_OPENGL (glEdgeFlag) QRV_LAZY_OPENGL (glEdgeFlagPointer)
QRV_LAZY_OPENGL (glEdgeFlagv) QRV_LAZY_OPENGL (glEnable) QRV_LAZY_OPENGL (glEnableClientState)
QRV_LAZY_OPENGL (glEnd) QRV_LAZY_OPENGL (glEndList) QRV_LAZY_OPENGL (glEvalCoord1d)
QRV_LAZY_OPENGL (glEvalCoord1dv) QRV_LAZY_OPENGL (glEvalCoord1f) QRV_LAZY_OPENGL (glEvalCoord1fv)
QRV_LAZY_OPENGL (glEvalCoord2d) QRV_LAZY_OPENGL (glEvalCoord2dv) QRV_LAZY_OPENGL (glEvalCoord2f)
QRV_LAZY_OPENGL (glEvalCoord2fv) QRV_LAZY_OPENGL (glEvalMesh1) QRV_LAZY_OPENGL (glEvalMesh2)
QRV_LAZY_OPENGL (glEvalPoint1) QRV_LAZY_OPENGL (glEvalPoint2) QRV_LAZY_OPENGL (glFeedbackBuffer)
QRV_LAZY_OPENGL (glFinish) QRV_LAZY_OPENGL (glFlush) QRV_LAZY_OPENGL (glFogf) QRV_LAZY_OPENGL (glFogfv)
QRV_LAZY_OPENGL (glFogi) QRV_LAZY_OPENGL (glFogiv) QRV_LAZY_OPENGL (glFrontFace) QRV_LAZY_OPENGL (glFrustum)
QRV_LAZY_OPENGL (glGenLists) QRV_LAZY_OPENGL (glGenTextures) QRV_LAZY_OPENGL (glGetBooleanv)
QRV_LAZY_OPENGL (glGetClipPlane) QRV_LAZY_OPENGL (glGetDoublev) QRV_LAZY_OPENGL (glGetError)
QRV_LAZY_OPENGL (glGetFloatv) QRV_LAZY_OPENGL (glGetIntegerv) QRV_LAZY_OPENGL (glGetLightfv)
QRV_LAZY_OPENGL (glGetLightiv) QRV_LAZY_OPENGL (glGetMapdv) QRV_LAZY_OPENGL (glGetMapfv)
QRV_LAZY_OPENGL (glGetMapiv) QRV_LAZY_OPENGL (glGetMaterialfv) QRV_LAZY_OPENGL (glGetMaterialiv)
QRV_LAZY_OPENGL (glGetPixelMapfv) QRV_LAZY_OPENGL (glGetPixelMapuiv) QRV_LAZY_OPENGL (glGetPixelMapusv)
QRV_LAZY_OPENGL (glGetPointerv) QRV_LAZY_OPENGL (glGetPolygonStipple) QRV_LAZY_OPENGL (glGetString)
QRV_LAZY_OPENGL (glGetTexEnvfv) QRV_LAZY_OPENGL (glGetTexEnviv) QRV_LAZY_OPENGL (glGetTexGendv)
QRV_LAZY_OPENGL (glGetTexGenfv) QRV_LAZY_OPENGL (glGetTexGeniv) QRV_LAZY_OPENGL (glGetTexImage)
QRV_LAZY_OPENGL (glGetTexLevelParameterfv) QRV_LAZY_OPENGL (glGetTexLevelParameteriv)
QRV_LAZY_OPENGL (glGetTexParameterfv) QRV_LAZY_OPENGL (glGetTexParameteriv) QRV_LAZY_OPENGL (glHint)
QRV_LAZY_OPENGL (glIndexMask) QRV_LAZY_OPENGL (glIndexPointer) QRV_LAZY_OPENGL (glIndexd)
QRV_LAZY_OPENGL (glIndexdv) QRV_LAZY_OPENGL (glIndexf) QRV_LAZY_OPENGL (glIndexfv) QRV_LAZY_OPENGL (glIndexi)
QRV_LAZY_OPENGL (glIndexiv) QRV_LAZY_OPENGL (glIndexs) QRV_LAZY_OPENGL (glIndexsv)
QRV_LAZY_OPENGL (glIndexub) QRV_LAZY_OPENGL (glIndexubv) QRV_LAZY_OPENGL (glInitNames)
QRV_LAZY_OPENGL (glInterleavedArrays) QRV_LAZY_OPENGL (glIsEnabled) QRV_LAZY_OPENGL (glIsList)
QRV_LAZY_OPENGL (glIsTexture) QRV_LAZY_OPENGL (glLightModelf) QRV_LAZY_OPENGL (glLightModelfv)
QRV_LAZY_OPENGL (glLightModeli) QRV_LAZY_OPENGL (glLightModeliv) QRV_LAZY_OPENGL (glLightf)
QRV_LAZY_OPENGL (glLightfv) QRV_LAZY_OPENGL (glLighti) QRV_LAZY_OPENGL (glLightiv)
QRV_LAZY_OPENGL (glLineStipple) QRV_LAZY_OPENGL (glLineWidth) QRV_LAZY_OPENGL (glListBase)
QRV_LAZY_OPENGL (glLoadIdentity) QRV_LAZY_OPENGL (glLoadMatrixd) QRV_LAZY_OPENGL (glLoadMatrixf)
QRV_LAZY_OPENGL (glLoadName) QRV_LAZY_OPENGL (glLogicOp) QRV_LAZY_OPENGL (glMap1d) QRV_LAZY_OPENGL (glMap1f)
QRV_LAZY_OPENGL (glMap2d) QRV_LAZY_OPENGL (glMap2f) QRV_LAZY_OPENGL (glMapGrid1d)
QRV_LAZY_OPENGL (glMapGrid1f) QRV_LAZY_OPENGL (glMapGrid2d) QRV_LAZY_OPENGL (glMapGrid2f)
QRV_LAZY_OPENGL (glMaterialf) QRV_LAZY_OPENGL (glMaterialfv) QRV_LAZY_OPENGL (glMateriali)
QRV_LAZY_OPENGL (glMaterialiv) QRV_LAZY_OPENGL (glMatrixMode) QRV_LAZY_OPENGL (glMultMatrixd)
QRV_LAZY_OPENGL (glMultMatrixf) QRV_LAZY_OPENGL (glNewList) QRV_LAZY_OPENGL (glNormal3b)
QRV_LAZY_OPENGL (glNormal3bv) QRV_LAZY_OPENGL (glNormal3d) QRV_LAZY_OPENGL (glNormal3dv)
QRV_LAZY_OPENGL (glNormal3f) QRV_LAZY_OPENGL (glNormal3fv) QRV_LAZY_OPENGL (glNormal3i)
QRV_LAZY_OPENGL (glNormal3iv) QRV_LAZY_OPENGL (glNormal3s) QRV_LAZY_OPENGL (glNormal3sv)
QRV_LAZY_OPENGL (glNormalPointer) QRV_LAZY_OPENGL (glOrtho) QRV_LAZY_OPENGL (glPassThrough)
QRV_LAZY_OPENGL (glPixelMapfv) QRV_LAZY_OPENGL (glPixelMapuiv) QRV_LAZY_OPENGL (glPixelMapusv)
QRV_LAZY_OPENGL (glPixelStoref) QRV_LAZY_OPENGL (glPixelStorei) QRV_LAZY_OPENGL (glPixelTransferf)
QRV_LAZY_OPENGL (glPixelTransferi) QRV_LAZY_OPENGL (glPixelZoom) QRV_LAZY_OPENGL (glPointSize)
QRV_LAZY_OPENGL (glPolygonMode) QRV_LAZY_OPENGL (glPolygonOffset) QRV_LAZY_OPENGL (glPolygonStipple)
QRV_LAZY_OPENGL (glPopAttrib) QRV_LAZY_OPENGL (glPopClientAttrib) QRV_LAZY_OPENGL (glPopMatrix)
QRV_LAZY_OPENGL (glPopName) QRV_LAZY_OPENGL (glPrioritizeTextures) QRV_LAZY_OPENGL (glPushAttrib)
QRV_LAZY_OPENGL (glPushClientAttrib) QRV_LAZY_OPENGL (glPushMatrix) QRV_LAZY_OPENGL (glPushName)
QRV_LAZY_OPENGL (glRasterPos2d) QRV_LAZY_OPENGL (glRasterPos2dv) QRV_LAZY_OPENGL (glRasterPos2f)
QRV_LAZY_OPENGL (glRasterPos2fv) QRV_LAZY_OPENGL (glRasterPos2i) QRV_LAZY_OPENGL (glRasterPos2iv)
QRV_LAZY_OPENGL (glRasterPos2s) QRV_LAZY_OPENGL (glRasterPos2sv) QRV_LAZY_OPENGL (glRasterPos3d)
QRV_LAZY_OPENGL (glRasterPos3dv) QRV_LAZY_OPENGL (glRasterPos3f) QRV_LAZY_OPENGL (glRasterPos3fv)
QRV_LAZY_OPENGL (glRasterPos3i) QRV_LAZY_OPENGL (glRasterPos3iv) QRV_LAZY_OPENGL (glRasterPos3s)
QRV_LAZY_OPENGL (glRasterPos3sv) QRV_LAZY_OPENGL (glRasterPos4d) QRV_LAZY_OPENGL (glRasterPos4dv)
QRV_LAZY_OPENGL (glRasterPos4f) QRV_LAZY_OPENGL (glRasterPos4fv) QRV_LAZY_OPENGL (glRasterPos4i)
QRV_LAZY_OPENGL (glRasterPos4iv) QRV_LAZY_OPENGL (glRasterPos4s) QRV_LAZY_OPENGL (glRasterPos4sv)
QRV_LAZY_OPENGL (glReadBuffer) QRV_LAZY_OPENGL (glReadPixels) QRV_LAZY_OPENGL (glRectd)
QRV_LAZY_OPENGL (glRectdv) QRV_LAZY_OPENGL (glRectf) QRV_LAZY_OPENGL (glRectfv) QRV_LAZY_OPENGL (glRecti)
QRV_LAZY_OPENGL (glRectiv) QRV_LAZY_OPENGL (glRects) QRV_LAZY_OPENGL (glRectsv)
QRV_LAZY_OPENGL (glRenderMode) QRV_LAZY_OPENGL (glRotated) QRV_LAZY_OPENGL (glRotatef)
QRV_LAZY_OPENGL (glScaled) QRV_LAZY_OPENGL (glScalef) QRV_LAZY_OPENGL (glScissor)
QRV_LAZY_OPENGL (glSelectBuffer) QRV_LAZY_OPENGL (glShadeModel) QRV_LAZY_OPENGL (glStencilFunc)
QRV_LAZY_OPENGL (glStencilMask) QRV_LAZY_OPENGL (glStencilOp) QRV_LAZY_OPENGL (glTexCoord1d)
QRV_LAZY_OPENGL (glTexCoord1dv) QRV_LAZY_OPENGL (glTexCoord1f) QRV_LAZY_OPENGL (glTexCoord1fv)
QRV_LAZY_OPENGL (glTexCoord1i) QRV_LAZY_OPENGL (glTexCoord1iv) QRV_LAZY_OPENGL (glTexCoord1s)
QRV_LAZY_OPENGL (glTexCoord1sv) QRV_LAZY_OPENGL (glTexCoord2d) QRV_LAZY_OPENGL (glTexCoord2dv)
QRV_LAZY_OPENGL (glTexCoord2f) QRV_LAZY_OPENGL (glTexCoord2fv) QRV_LAZY_OPENGL (glTexCoord2i)
QRV_LAZY_OPENGL (glTexCoord2iv) QRV_LAZY_OPENGL (glTexCoord2s) QRV_LAZY_OPENGL (glTexCoord2sv)
QRV_LAZY_OPENGL (glTexCoord3d) QRV_LAZY_OPENGL (glTexCoord3dv) QRV_LAZY_OPENGL (glTexCoord3f)
QRV_LAZY_OPENGL (glTexCoord3fv) QRV_LAZY_OPENGL (glTexCoord3i) QRV_LAZY_OPENGL (glTexCoord3iv)
QRV_LAZY_OPENGL (glTexCoord3s) QRV_LAZY_OPENGL (glTexCoord3sv) QRV_LAZY_OPENGL (glTexCoord4d)
QRV_LAZY_OPENGL (glTexCoord4dv) QRV_LAZY_OPENGL (glTexCoord4f) QRV_LAZY_OPENGL (glTexCoord4fv)
QRV_LAZY_OPENGL (glTexCoord4i) QRV_LAZY_OPENGL (glTexCoord4iv) QRV_LAZY_OPENGL (glTexCoord4s)
QRV_LAZY_OPENGL (glTexCoord4sv) QRV_LAZY_OPENGL (glTexCoordPointer) QRV_LAZY_OPENGL (glTexEnvf)
QRV_LAZY_OPENGL (glTexEnvfv) QRV_LAZY_OPENGL (glTexEnvi) QRV_LAZY_OPENGL (glTexEnviv)
QRV_LAZY_OPENGL (glTexGend) QRV_LAZY_OPENGL (glTexGendv) QRV_LAZY_OPENGL (glTexGenf)
QRV_LAZY_OPENGL (glTexGenfv) QRV_LAZY_OPENGL (glTexGeni) QRV_LAZY_OPENGL (glTexGeniv)
QRV_LAZY_OPENGL (glTexImage1D) QRV_LAZY_OPENGL (glTexImage2D) QRV_LAZY_OPENGL (glTexParameterf)
QRV_LAZY_OPENGL (glTexParameterfv) QRV_LAZY_OPENGL (glTexParameteri) QRV_LAZY_OPENGL (glTexParameteriv)
QRV_LAZY_OPENGL (glTexSubImage1D) QRV_LAZY_OPENGL (glTexSubImage2D) QRV_LAZY_OPENGL (glTranslated)
QRV_LAZY_OPENGL (glTranslatef) QRV_LAZY_OPENGL (glVertex2d) QRV_LAZY_OPENGL (glVertex2dv)
QRV_LAZY_OPENGL (glVertex2f) QRV_LAZY_OPENGL (glVertex2fv) QRV_LAZY_OPENGL (glVertex2i)
QRV_LAZY_OPENGL (glVertex2iv) QRV_LAZY_OPENGL (glVertex2s) QRV_LAZY_OPENGL (glVertex2sv)
QRV_LAZY_OPENGL (glVertex3d) QRV_LAZY_OPENGL (glVertex3dv) QRV_LAZY_OPENGL (glVertex3f)
QRV_LAZY_OPENGL (glVertex3fv) QRV_LAZY_OPENGL (glVertex3i) QRV_LAZY_OPENGL (glVertex3iv)
QRV_LAZY_OPENGL (glVertex3s) QRV_LAZY_OPENGL (glVertex3sv) QRV_LAZY_OPENGL (glVertex4d)
QRV_LAZY_OPENGL (glVertex4dv) QRV_LAZY_OPENGL (glVertex4f) QRV_LAZY_OPENGL (glVertex4fv)
QRV_LAZY_OPENGL (glVertex4i) QRV_LAZY_OPENGL (glVertex4iv) QRV_LAZY_OPENGL (glVertex4s)
QRV_LAZY_OPENGL (glVertex4sv) QRV_LAZY_OPENGL (glVertexPointer) QRV_LAZY_OPENGL (glViewport)
QRV_LAZY_OPENGL (glXChooseFBConfig) QRV_LAZY_OPENGL (glXCreateNewContext) QRV_LAZY_OPENGL (glXDestroyContext)
QRV_LAZY_OPENGL (glXGetCurrentContext) QRV_LAZY_OPENGL (glXGetProcAddress)
QRV_LAZY_OPENGL (glXGetVisualFromFBConfig) QRV_LAZY_OPENGL (glXMakeCurrent) QRV_LAZY_OPENGL (glXSwapBuffers)
// ... and those the editor's OpenGL probe (QRVPlatformOpenGL) calls besides
QRV_LAZY_OPENGL (glXGetCurrentDisplay) QRV_LAZY_OPENGL (glXGetCurrentDrawable)

// libfreetype.so.6
QRV_LAZY_FREETYPE (FT_Done_Face) QRV_LAZY_FREETYPE (FT_Done_FreeType) QRV_LAZY_FREETYPE (FT_Get_Char_Index)
QRV_LAZY_FREETYPE (FT_Get_First_Char) QRV_LAZY_FREETYPE (FT_Get_Kerning) QRV_LAZY_FREETYPE (FT_Get_Next_Char)
QRV_LAZY_FREETYPE (FT_Init_FreeType) QRV_LAZY_FREETYPE (FT_Load_Glyph) QRV_LAZY_FREETYPE (FT_New_Face)
QRV_LAZY_FREETYPE (FT_New_Memory_Face) QRV_LAZY_FREETYPE (FT_Select_Charmap)
QRV_LAZY_FREETYPE (FT_Set_Charmap)

// libFLAC.so.12
QRV_LAZY_FLAC (FLAC__stream_decoder_delete) QRV_LAZY_FLAC (FLAC__stream_decoder_init_stream)
QRV_LAZY_FLAC (FLAC__stream_decoder_new) QRV_LAZY_FLAC (FLAC__stream_decoder_process_single)
QRV_LAZY_FLAC (FLAC__stream_decoder_process_until_end_of_metadata)
QRV_LAZY_FLAC (FLAC__stream_decoder_process_until_end_of_stream) QRV_LAZY_FLAC (FLAC__stream_decoder_reset)
QRV_LAZY_FLAC (FLAC__stream_decoder_seek_absolute) QRV_LAZY_FLAC (FLAC__stream_encoder_delete)
QRV_LAZY_FLAC (FLAC__stream_encoder_finish) QRV_LAZY_FLAC (FLAC__stream_encoder_init_stream)
QRV_LAZY_FLAC (FLAC__stream_encoder_new) QRV_LAZY_FLAC (FLAC__stream_encoder_process)
QRV_LAZY_FLAC (FLAC__stream_encoder_set_bits_per_sample) QRV_LAZY_FLAC (FLAC__stream_encoder_set_blocksize)
QRV_LAZY_FLAC (FLAC__stream_encoder_set_channels) QRV_LAZY_FLAC (FLAC__stream_encoder_set_compression_level)
QRV_LAZY_FLAC (FLAC__stream_encoder_set_do_escape_coding)
QRV_LAZY_FLAC (FLAC__stream_encoder_set_do_mid_side_stereo)
QRV_LAZY_FLAC (FLAC__stream_encoder_set_loose_mid_side_stereo)
QRV_LAZY_FLAC (FLAC__stream_encoder_set_sample_rate)

// libvorbis.so.0
QRV_LAZY_VORBIS (vorbis_analysis) QRV_LAZY_VORBIS (vorbis_analysis_blockout)
QRV_LAZY_VORBIS (vorbis_analysis_buffer) QRV_LAZY_VORBIS (vorbis_analysis_headerout)
QRV_LAZY_VORBIS (vorbis_analysis_init) QRV_LAZY_VORBIS (vorbis_analysis_wrote)
QRV_LAZY_VORBIS (vorbis_bitrate_addblock) QRV_LAZY_VORBIS (vorbis_bitrate_flushpacket)
QRV_LAZY_VORBIS (vorbis_block_clear) QRV_LAZY_VORBIS (vorbis_block_init)
QRV_LAZY_VORBIS (vorbis_comment_add_tag) QRV_LAZY_VORBIS (vorbis_comment_clear)
QRV_LAZY_VORBIS (vorbis_comment_init) QRV_LAZY_VORBIS (vorbis_comment_query)
QRV_LAZY_VORBIS (vorbis_dsp_clear) QRV_LAZY_VORBIS (vorbis_info_clear) QRV_LAZY_VORBIS (vorbis_info_init)

// libvorbisenc.so.2
QRV_LAZY_VORBISENC (vorbis_encode_init_vbr)

// libvorbisfile.so.3
QRV_LAZY_VORBISFILE (ov_clear) QRV_LAZY_VORBISFILE (ov_comment) QRV_LAZY_VORBISFILE (ov_info)
QRV_LAZY_VORBISFILE (ov_open_callbacks) QRV_LAZY_VORBISFILE (ov_pcm_seek) QRV_LAZY_VORBISFILE (ov_pcm_tell)
QRV_LAZY_VORBISFILE (ov_pcm_total) QRV_LAZY_VORBISFILE (ov_read_float)

// libogg.so.0
QRV_LAZY_OGG (ogg_page_eos) QRV_LAZY_OGG (ogg_stream_clear) QRV_LAZY_OGG (ogg_stream_flush)
QRV_LAZY_OGG (ogg_stream_init) QRV_LAZY_OGG (ogg_stream_packetin) QRV_LAZY_OGG (ogg_stream_pageout)

// libjpeg.so.62
QRV_LAZY_JPEG (jpeg_CreateCompress) QRV_LAZY_JPEG (jpeg_CreateDecompress)
QRV_LAZY_JPEG (jpeg_calc_output_dimensions) QRV_LAZY_JPEG (jpeg_destroy_compress)
QRV_LAZY_JPEG (jpeg_destroy_decompress) QRV_LAZY_JPEG (jpeg_finish_compress)
QRV_LAZY_JPEG (jpeg_finish_decompress) QRV_LAZY_JPEG (jpeg_read_header) QRV_LAZY_JPEG (jpeg_read_scanlines)
QRV_LAZY_JPEG (jpeg_resync_to_restart) QRV_LAZY_JPEG (jpeg_set_defaults) QRV_LAZY_JPEG (jpeg_set_quality)
QRV_LAZY_JPEG (jpeg_start_compress) QRV_LAZY_JPEG (jpeg_start_decompress)
QRV_LAZY_JPEG (jpeg_write_scanlines)
    // clang-format on

    bool QRVPlatformLazyLibraries::opensOnFirstUse() noexcept
{
    // A constant, because the platform condition around this branch has already settled the answer
    // when compiling.
    return true;
}

// Binds through the same bind() as the stubs but hands a failure back to the caller, so a missing
// library does not end the process here. Calling it again is cheap for the loader: slots already
// bound return at once, and a library that failed to open fails again with the stored reason.
bool QRVPlatformLazyLibraries::open (Library library, std::string* reason)
{
    // The same number the stub macro wrote into the slots, so the two can be compared directly.
    const auto number = static_cast<std::uint32_t> (library);
    // Gives bind() a string to write to even when the caller passed no reason; the caller's own
    // string is changed only on failure.
    std::string why;

    // Goes through the slots of all libraries, since the section is not divided by library and the
    // linker's symbols give only its two ends.
    for (auto* slot = __start_qrv_lazy_slots; slot != __stop_qrv_lazy_slots; ++slot)
    {
        // The number is tested first, so slots of other libraries are passed over and their
        // libraries stay unopened. For vorbisEnc, number 4, a single slot matches, that of
        // vorbis_encode_init_vbr; for openGL every OpenGL and GLX stub is bound in turn.
        if (slot->library == number && bind (*slot, why) == nullptr)
        {
            if (reason != nullptr)
                *reason = why;

            // Stops at the first function that cannot be bound. Slots bound before it keep their
            // addresses and an opened library stays open, so after a false result some stubs of
            // the library may work while others would still abort.
            return false;
        }
    }

    // Every slot of the library now holds an address, so later calls of its stubs no longer enter
    // the path that can abort.
    return true;
}

#else

// The libraries are linked as usual.

bool QRVPlatformLazyLibraries::opensOnFirstUse() noexcept { return false; }

// Ignores both arguments, so a reason string passed in keeps its old content.
bool QRVPlatformLazyLibraries::open (Library, std::string*) { return true; }

#endif
