# Placeholder until the embedding tool lands: defines the two targets the shell expects.
add_library(korvi_embed_lib INTERFACE)
function(korvi_embedded_resources target dist_dir)
  add_library(${target} INTERFACE)
endfunction()
