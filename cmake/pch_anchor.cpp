// Compiles the shared precompiled header once for the whole project.
