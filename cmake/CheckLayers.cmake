# cmake -DSOURCE_DIR=<src> -DSTAMP=<file> -P CheckLayers.cmake
# Fails when a source under src/ includes a header of a layer it may not reach. The whole tree shares one include
# root ("core/base/TSettings.h"), so the include path cannot keep the layers apart; this check does, on every
# build where a source changed. Touches STAMP when all is well.
cmake_minimum_required(VERSION 3.25)

# The layer of each folder of src/ ...
set(layer_of_core/base base)
set(layer_of_core/business domain)
set(layer_of_core/masterdata domain)
set(layer_of_core/prescriptions domain)
set(layer_of_core/stock domain)
set(layer_of_core/reporting domain)
set(layer_of_core/persistence persistence)
set(layer_of_core/services services)
set(layer_of_gui gui)
set(layer_of_app app)
set(layer_of_cli cli)
set(layer_of_checktool checktool)

# ... and the layers each layer may include: its own and those below it. The windows reach the data through the
# services only; kalvoctl and Kestro are programs on top of the core.
set(reaches_base base)
set(reaches_domain base domain)
set(reaches_persistence base domain persistence)
set(reaches_services base domain persistence services)
set(reaches_gui base domain services gui)
set(reaches_cli base domain persistence services cli)
set(reaches_checktool base domain persistence services gui checktool)
set(reaches_app base domain services gui app)

# Includes let through against the layers, as "file|included header": none today, and best kept so.
set(allowed_exceptions)

# The layer of a path relative to src/ ("core/stock/TStockItem.h"), empty when no layer holds it.
function(layer_of path out)
    set(${out} "" PARENT_SCOPE)
    string(REGEX MATCH "^(core/[^/]+|[^/]+)/" folder "${path}")
    if(folder)
        string(REGEX REPLACE "/$" "" folder "${folder}")
        if(DEFINED layer_of_${folder})
            set(${out} ${layer_of_${folder}} PARENT_SCOPE)
        endif()
    endif()
endfunction()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.h)
set(violations "")
foreach(source ${sources})
    layer_of(${source} layer)
    if(NOT layer)
        continue()
    endif()
    # Only the lines that include a header of the tree by its path from src/.
    file(STRINGS ${SOURCE_DIR}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][a-z]+/")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" header "${line}")
        layer_of(${header} header_layer)
        if(NOT header_layer OR header_layer IN_LIST reaches_${layer} OR "${source}|${header}" IN_LIST allowed_exceptions)
            continue()
        endif()
        list(JOIN reaches_${layer} ", " reachable)
        string(APPEND violations "  src/${source}: #include \"${header}\" (${layer} may include only ${reachable})\n")
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes against the layers (base <- domain <- persistence <- services <- gui):\n${violations}")
endif()
file(TOUCH ${STAMP})
