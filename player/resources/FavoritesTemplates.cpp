#include "resources/PlayerResources.h"
void RegisterFavoritesTemplates() {}
