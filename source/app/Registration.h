#pragma once
#include <string>
#include <vector>

#include "core/Services.h"

// Registers every reflected class and enumeration with the reflection library and installs the
// services in the process's own registry. Runs once, first thing in main and in every test
// program; a second call does nothing.
void RegisterAllTypes();

// The one place the services are installed: for each interface a layer asks for, the class of
// the layer above that answers it. The engine's start-up and RegisterAllTypes call it.
void InstallServices(Services& services);

// Which services each layer asks for, bottom to top.
struct LayerServiceNeeds
{
    std::string layer;
    std::vector<ServiceNeed> needs;
};
std::vector<LayerServiceNeeds> ServiceNeedsByLayer();
// The services asked for that the registry lacks, each as "layer: name"; empty when all are in.
std::vector<std::string> MissingServices(const Services& services);
