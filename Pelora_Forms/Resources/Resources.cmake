# Bundle resources: images (":/images/<name>.svg"), animations
# (":/animations/<name>.json") and documents (":/documents/<name>").
set(pelora_resources_dir ${CMAKE_CURRENT_LIST_DIR})

function(pelora_add_app_resources target)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${pelora_resources_dir}/images/*
       ${pelora_resources_dir}/animations/*
       ${pelora_resources_dir}/documents/*)
  if(files)
    qt_add_resources(${target} pelora_bundle PREFIX / BASE ${pelora_resources_dir} FILES ${files})
  endif()
endfunction()
