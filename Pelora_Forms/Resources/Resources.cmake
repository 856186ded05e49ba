# Bundle resources: images (":/images/<name>.svg"), animations
# (":/animations/<name>.json"), documents (":/documents/<name>"), short
# sounds (":/sounds/<name>.wav") and the shipped deployment settings
# (":/configuration/<name>.json").
set(pelora_resources_dir ${CMAKE_CURRENT_LIST_DIR})

function(pelora_add_app_resources target)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS
       ${pelora_resources_dir}/images/*
       ${pelora_resources_dir}/animations/*
       ${pelora_resources_dir}/documents/*
       ${pelora_resources_dir}/sounds/*
       ${pelora_resources_dir}/configuration/*)
  if(files)
    qt_add_resources(${target} pelora_bundle PREFIX / BASE ${pelora_resources_dir} FILES ${files})
  endif()
endfunction()

# Strings tables: Qt Linguist files in translations/, compiled to .qm and
# embedded under ":/translations/" in the target, so the data library can
# localise without an install step (also in its tests).
function(pelora_add_translations target)
  file(GLOB ts_files CONFIGURE_DEPENDS ${pelora_resources_dir}/translations/*.ts)
  if(NOT ts_files)
    return()
  endif()
  set(qm_dir ${CMAKE_CURRENT_BINARY_DIR}/translations)
  set_source_files_properties(${ts_files} PROPERTIES OUTPUT_LOCATION ${qm_dir})
  qt_add_lrelease(${target} TS_FILES ${ts_files} QM_FILES_OUTPUT_VARIABLE qm_files OPTIONS -silent)
  qt_add_resources(${target} pelora_translations PREFIX /translations BASE ${qm_dir} FILES ${qm_files})
endfunction()

# The user guide: manual/manual.txt rendered at build time into
# ":/documents/manual.pdf" by the app's own paginated text document, so the
# guide is edited as text and always matches the PDF code that ships.
function(pelora_add_manual target)
  add_executable(PeloraManualRenderer ${pelora_resources_dir}/manual/PeloraManualRenderer.cpp)
  target_link_libraries(PeloraManualRenderer PRIVATE PeloraPDF Qt6::Gui)
  set(manual_dir ${CMAKE_CURRENT_BINARY_DIR}/bundle)
  set(manual_pdf ${manual_dir}/documents/manual.pdf)
  set(manual_txt ${pelora_resources_dir}/manual/manual.txt)
  add_custom_command(
    OUTPUT ${manual_pdf}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}/documents
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:PeloraManualRenderer> ${manual_txt}
            ${manual_pdf}
    DEPENDS PeloraManualRenderer ${manual_txt}
    COMMENT "Rendering the user guide"
    VERBATIM)
  qt_add_resources(${target} pelora_manual PREFIX / BASE ${manual_dir} FILES ${manual_pdf})
endfunction()
