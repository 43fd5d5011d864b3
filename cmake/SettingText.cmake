# veltrano_setting_text(NAME OUT): the text of the string constant NAME of the compiled-in
# settings (config/app_settings.h.in), for the files that name the product outside the program.
function(veltrano_setting_text name out)
  file(STRINGS ${PROJECT_SOURCE_DIR}/config/app_settings.h.in line ENCODING UTF-8
       REGEX " ${name} = \"")
  string(REGEX REPLACE ".* = \"([^\"]*)\".*" "\\1" text "${line}")
  if(text STREQUAL "" OR text STREQUAL line)
    message(FATAL_ERROR "config/app_settings.h.in has no string constant ${name}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
