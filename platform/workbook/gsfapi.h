#pragma once

// The compound-file functions of libgsf, loaded on the first workbook read or written: the
// program links no libgsf, whose libraries (GLib, GIO and theirs) would otherwise load at every
// start. gsf's headers give the types only.

#include <gsf/gsf-infile.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output.h>

namespace plat {

struct GsfApi {
    GsfInput* (*inputMemoryNew)(const guint8*, gsf_off_t, gboolean);
    GsfInfile* (*infileMsoleNew)(GsfInput*, GError**);
    int (*infileNumChildren)(GsfInfile*);
    const char* (*infileNameByIndex)(GsfInfile*, int);
    GsfInput* (*infileChildByIndex)(GsfInfile*, int);
    gsf_off_t (*inputSize)(GsfInput*);
    const guint8* (*inputRead)(GsfInput*, size_t, guint8*);

    GsfOutput* (*outputMemoryNew)();
    const guint8* (*outputMemoryGetBytes)(GsfOutput*);
    GsfOutfile* (*outfileMsoleNew)(GsfOutput*);
    GsfOutput* (*outfileNewChild)(GsfOutfile*, const char*, gboolean);
    gboolean (*outputWrite)(GsfOutput*, size_t, const guint8*);
    gboolean (*outputClose)(GsfOutput*);
    gsf_off_t (*outputSize)(GsfOutput*);
    GType (*outputGetType)();

    GType (*typeRegisterStaticSimple)(GType, const char*, guint, GClassInitFunc, guint, GInstanceInitFunc, GTypeFlags);
    gpointer (*objectNew)(GType, const char*, ...);
    void (*objectUnref)(gpointer);
    void (*errorFree)(GError*);
};

// The functions, or null when the library cannot be loaded (the caller says so in its message).
const GsfApi* gsfApi();

// Loads the named library and resolves every function; null when it or one function is missing.
const GsfApi* loadGsfApi(const char* soname);

// Frees a gsf object on leaving its scope.
struct GObjectUnref {
    void operator()(void* object) const
    {
        if (object)
            gsfApi()->objectUnref(object);
    }
};

} // namespace plat
