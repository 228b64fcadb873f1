# cmake -DSOURCE=<TaharezLook.looknfeel> -DTARGET=<copy> -P AdjustSkin.cmake
#
# Copies the skin's looks with one property changed: the caption area of the
# title bar. The sample skin keeps a fixed 75 pixels free on the right for
# the close button, which scales with nothing; in the Hud's 100-pixel frame
# windows at 800 x 600 that leaves 25 pixels and cuts "Frags" and "Rockets".
# The Hud has no close buttons, so the caption may use the whole bar up to
# the bar's own right end and system area, measured by their images, which
# scale with the display like the font does.

set(SAMPLE_CAPTION_WIDTH [[<Dim type="Width" ><UnifiedDim scale="1" offset="-75" type="Width" /></Dim>]])
set(HUD_CAPTION_WIDTH [[<Dim type="Width" >
                        <OperatorDim op="Subtract">
                            <UnifiedDim scale="1" type="Width" />
                            <OperatorDim op="Add">
                                <OperatorDim op="Add">
                                    <ImageDim name="TaharezLook/NewTitlebarLeft" dimension="Width" />
                                    <ImageDim name="TaharezLook/NewTitlebarRight" dimension="Width" />
                                </OperatorDim>
                                <OperatorDim op="Add">
                                    <ImageDim name="TaharezLook/SysAreaMiddle" dimension="Width" />
                                    <ImageDim name="TaharezLook/SysAreaRight" dimension="Width" />
                                </OperatorDim>
                            </OperatorDim>
                        </OperatorDim>
                    </Dim>]])

file(READ "${SOURCE}" looks)
string(FIND "${looks}" "${SAMPLE_CAPTION_WIDTH}" first)
string(FIND "${looks}" "${SAMPLE_CAPTION_WIDTH}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "${SOURCE}: the title bar's caption area is not the one this build adjusts "
                      "(a different libcegui-mk2-data?)")
endif()
string(REPLACE "${SAMPLE_CAPTION_WIDTH}" "${HUD_CAPTION_WIDTH}" looks "${looks}")
file(WRITE "${TARGET}" "${looks}")
