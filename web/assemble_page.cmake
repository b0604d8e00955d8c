# Puts the page together: page/page.html with its style, the engine's script (the WebAssembly
# inside it) and the page's scripts in place of its markers, into one file.
# Usage: cmake -DPAGE_DIR=... -DENGINE=quillane_engine.js -DOUTPUT=quillane.html -P assemble_page.cmake
file(READ ${PAGE_DIR}/page.html page)
file(READ ${PAGE_DIR}/page.css style)
file(READ ${ENGINE} engine)
set(script "")
foreach(part behaviours lecture perceivers class_mode main)
  file(READ ${PAGE_DIR}/${part}.js text)
  string(APPEND script "${text}\n")
endforeach()
string(REPLACE "/*STYLE*/" "${style}" page "${page}")
string(REPLACE "/*SCRIPT*/" "${script}" page "${page}")
string(REPLACE "/*ENGINE*/" "${engine}" page "${page}")
file(WRITE ${OUTPUT}.part "${page}")
file(RENAME ${OUTPUT}.part ${OUTPUT})
