# The layers of the library, lowest first: the stand-ins of the platform and of the suite's two
# sibling libraries, then the kernel's families. A layer sees and includes only itself and the
# layers before it. Each entry is a layer name, which is also its folder under src/ and
# include/zumbra/ (an umbrella header include/zumbra/<name>.h belongs to it as well). Files
# directly in include/zumbra/suite/ belong to suite/base; export.h to the lowest layer.
# The build (ZumbraLayers.cmake) and the layer check (check_layers.cmake) both read this list.
set(ZUMBRA_STANDIN_LAYERS platform suite/base suite/planix)
set(ZUMBRA_FAMILIES module linalg discrete lines frames triangles solvers circles interfaces batch)
set(ZUMBRA_LAYERS ${ZUMBRA_STANDIN_LAYERS} ${ZUMBRA_FAMILIES})
