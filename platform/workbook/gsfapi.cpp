/*
 * Loads libgsf at run time with dlopen and fills a GsfApi table by looking up each function by
 * name. loadGsfApi gives up at the first missing symbol and unloads the library, so a non-null
 * table has every pointer set. gsfApi() loads the library named by QCFLEET_GSF_SONAME once and
 * hands the same table to every caller.
 */
#include "gsfapi.h"

#include <dlfcn.h>

namespace plat {

namespace {

template<typename F>
bool resolve(void* library, F& function, const char* name)
{
    // The symbol's address is cast to the pointer type of the field it fills.
    function = reinterpret_cast<F>(dlsym(library, name));
    return function != nullptr;
}

} // namespace

const GsfApi* loadGsfApi(const char* soname)
{
    // RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void* library = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto* api = new GsfApi;
    // dlsym on the library also finds the GObject functions among its dependencies.
    const bool ok = resolve(library, api->inputMemoryNew, "gsf_input_memory_new")
        && resolve(library, api->infileMsoleNew, "gsf_infile_msole_new")
        && resolve(library, api->infileNumChildren, "gsf_infile_num_children")
        && resolve(library, api->infileNameByIndex, "gsf_infile_name_by_index")
        && resolve(library, api->infileChildByIndex, "gsf_infile_child_by_index")
        && resolve(library, api->inputSize, "gsf_input_size")
        && resolve(library, api->inputRead, "gsf_input_read")
        && resolve(library, api->outputMemoryNew, "gsf_output_memory_new")
        && resolve(library, api->outputMemoryGetBytes, "gsf_output_memory_get_bytes")
        && resolve(library, api->outfileMsoleNew, "gsf_outfile_msole_new")
        && resolve(library, api->outfileNewChild, "gsf_outfile_new_child")
        && resolve(library, api->outputWrite, "gsf_output_write")
        && resolve(library, api->outputClose, "gsf_output_close")
        && resolve(library, api->outputSize, "gsf_output_size")
        && resolve(library, api->outputGetType, "gsf_output_get_type")
        && resolve(library, api->typeRegisterStaticSimple, "g_type_register_static_simple")
        && resolve(library, api->objectNew, "g_object_new")
        && resolve(library, api->objectUnref, "g_object_unref")
        && resolve(library, api->errorFree, "g_error_free");
    if (!ok) {
        delete api;
        dlclose(library);
        return nullptr;
    }
    return api; // kept loaded, with its types, for the rest of the run
}

const GsfApi* gsfApi()
{
    // Initialised once, on the first call; a failed load stays null for the rest of the run.
    static const GsfApi* const api = loadGsfApi(QCFLEET_GSF_SONAME);
    return api;
}

} // namespace plat
