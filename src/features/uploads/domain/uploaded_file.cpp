#include "features/uploads/domain/uploaded_file.h"
