#include "track/TrackDatas.h"

#include "common/SingleInstance.h"

TrackDatas& TrackDatas::Instance() { return common::Service<TrackDatas>(); }
