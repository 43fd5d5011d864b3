# cmake -DMODULE_DIR=<repo>/cmake -DWORK_DIR=<scratch> -P check_service_host.cmake
# Configures a tiny project that calls veltrano_check_service_host with each host below and
# checks that bad hosts stop the configuration with their message and a good one passes.
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/source/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)
project(service_host_probe NONE)
list(APPEND CMAKE_MODULE_PATH \"${MODULE_DIR}\")
include(ServiceHost)
veltrano_check_service_host(\"\${HOST}\")
")

set(failures 0)
set(case 0)
# check(<host> <expected message, or PASS>)
function(check host expected)
  math(EXPR next "${case} + 1")
  set(case ${next} PARENT_SCOPE)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${WORK_DIR}/source -B ${WORK_DIR}/build-${next} "-DHOST=${host}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " err "${err}")
  if(expected STREQUAL "PASS")
    if(NOT status EQUAL 0)
      message(SEND_ERROR "host \"${host}\" was refused: ${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  else()
    string(FIND "${err}" "VELTRANO_SERVICE_HOST=\"${host}\" is not a valid service host: ${expected}"
           found)
    if(status EQUAL 0 OR found EQUAL -1)
      message(SEND_ERROR "host \"${host}\": expected failure with \"${expected}\", got status "
                         "${status}: ${err}")
      math(EXPR failures "${failures} + 1")
    endif()
  endif()
  set(failures ${failures} PARENT_SCOPE)
endfunction()

check("App.Example.com" "it contains upper-case letters; write it as \"app.example.com\"")
check("192.168.0.1" "it is an IP address")
check("app.example.com:8443" "it contains ':'")
check("https://app.example.com" "it contains ':'")
check("app.example.com/home" "it contains a path")
check("app.example.com." "it ends with a dot")
check("" "it is empty")
check("app.example.com" PASS)
check("veltrano.example" PASS)

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${case} service host checks failed")
endif()
message(STATUS "${case} service host checks passed")
