// Marks the C entry points that a module library exports to the host.
#pragma once
#define ERP_EXPORT extern "C" __attribute__((visibility("default")))
