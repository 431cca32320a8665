#include "ZlibLoader.h"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <mutex>

namespace {

constexpr std::array<const char *, 32> FunctionNames = {
    "zlibVersion", "deflateInit_", "deflate", "deflateEnd", "inflateInit_", "inflate",
    "inflateEnd", "deflateInit2_", "deflateSetDictionary", "deflateCopy", "deflateReset",
    "deflateParams", "deflateBound", "deflatePrime", "inflateInit2_", "inflateSetDictionary",
    "inflateSync", "inflateCopy", "inflateReset", "inflateBackInit_", "inflateBack",
    "inflateBackEnd", "zlibCompileFlags", "compress", "compress2", "compressBound", "uncompress",
    "adler32", "crc32", "zError", "inflateSyncPoint", "get_crc_table",
};

std::mutex g_mutex;
void *g_handle = nullptr;
std::array<void *, FunctionNames.size()> g_functions{};

} // namespace

bool LoadZlibDll()
{
    std::lock_guard lock(g_mutex);
    if (g_handle)
        return true;
    // dlopen shows no error box; a missing file only gives a null handle.
    g_handle = dlopen("zlib1.dll", RTLD_NOW | RTLD_LOCAL);
    if (!g_handle)
        return false;
    for (size_t i = 0; i < FunctionNames.size(); ++i)
        g_functions[i] = dlsym(g_handle, FunctionNames[i]);
    return true;
}

bool IsZlibDllLoaded()
{
    std::lock_guard lock(g_mutex);
    return g_handle != nullptr;
}

void UnloadZlibDll()
{
    std::lock_guard lock(g_mutex);
    if (!g_handle)
        return;
    dlclose(g_handle);
    g_handle = nullptr;
    g_functions.fill(nullptr);
}

void *ZlibDllFunction(const char *name)
{
    std::lock_guard lock(g_mutex);
    for (size_t i = 0; i < FunctionNames.size(); ++i) {
        if (name && std::strcmp(FunctionNames[i], name) == 0)
            return g_functions[i];
    }
    return nullptr;
}
