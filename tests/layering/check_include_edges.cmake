cmake_minimum_required(VERSION 3.25)

# Fails when a file includes across a layer the wrong way. Run by CTest with
#   -DSOURCE_DIR=<the src folder> -DWIDGETS_INCLUDE_DIR=<the QtWidgets header folder>

# A folder, then what its files may not include: regular expressions on the included path, where
# "prefix!rest" forbids what starts with prefix unless rest follows it.
set(rules
  "shared ^(app|models|procedures|i18n|config)/ ^runtime/!log_"
  "models ^(app|procedures|i18n|config)/ ^runtime/!log_"
  "procedures ^(app|runtime|i18n|config)/"
  "i18n ^(app|models|procedures|runtime|config)/"
  "runtime ^(app|models|procedures|i18n|config)/"
  "config ^(app|models|procedures|runtime|i18n|shared)/"
  "app/rpc_client ^app/(providers|components|screens|utils)/"
  "app/providers ^app/(components|screens|utils)/"
  "app/components ^app/(screens|utils)/"
  "app/utils ^app/screens/"
  "app/screens ^app/rpc_client/"
)
# Folders whose code runs headless: no widget header at all.
set(headless shared models procedures i18n runtime config app/rpc_client app/providers app/application)

file(GLOB widget_headers RELATIVE "${WIDGETS_INCLUDE_DIR}" "${WIDGETS_INCLUDE_DIR}/*")
list(FILTER widget_headers EXCLUDE REGEX "\\.h$|^qtwidgets")

set(failures "")

function(included_paths file out)
  file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(paths "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" path "${line}")
    list(APPEND paths "${path}")
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

function(matches_rule path alternatives out)
  set(result FALSE)
  foreach(alternative IN LISTS alternatives)
    if(alternative MATCHES "^([^!]*)!(.*)$")
      set(prefix "${CMAKE_MATCH_1}")
      set(except "${CMAKE_MATCH_2}")
      if(path MATCHES "${prefix}" AND NOT path MATCHES "${prefix}${except}")
        set(result TRUE)
      endif()
    elseif(path MATCHES "${alternative}")
      set(result TRUE)
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

foreach(entry IN LISTS rules)
  string(REPLACE " " ";" forbidden "${entry}")
  list(POP_FRONT forbidden folder)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(file IN LISTS files)
    included_paths("${file}" paths)
    foreach(path IN LISTS paths)
      matches_rule("${path}" "${forbidden}" bad)
      if(bad)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        string(APPEND failures "  ${shown} includes ${path}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(folder IN LISTS headless)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp"
    "${SOURCE_DIR}/${folder}.h" "${SOURCE_DIR}/${folder}.cpp")
  foreach(file IN LISTS files)
    included_paths("${file}" paths)
    foreach(path IN LISTS paths)
      string(REGEX REPLACE "^QtWidgets/" "" header "${path}")
      if(header IN_LIST widget_headers)
        file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
        string(APPEND failures "  ${shown} includes the widget header ${path}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes against the direction of the layers:\n${failures}")
endif()
