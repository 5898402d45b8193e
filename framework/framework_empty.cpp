// Placeholder translation unit while the framework lists no sources.
